/*
 * Shows the server's state in a window whose thread is not the server's. Creating the window
 * builds the controls and starts a timer; on each tick a callback asks for a snapshot, which comes
 * back as a heap object in a posted message and is then shown and freed. The check box goes out
 * through a callback too, while the button opens the setup page in the browser. Destroying the
 * window posts the quit message that ends the caller's message loop.
 */
#include "server/win32/server_window.h"

#include <shellapi.h>

#include <memory>

#include "platform/windows/wide_text.h"

namespace pextor::alpaca {
namespace {

constexpr int kNetworkId = 101;
constexpr int kOpenSetupId = 102;
constexpr UINT_PTR kSnapshotTimer = 1;
constexpr UINT kSnapshotEveryMs = 500;

void SetText(HWND control, const std::string& text) {
  ::SetWindowTextW(control, win::ToWide(text).c_str());
}

// Drawing is off while the list is emptied and filled, so the rebuild does not flicker; turning it
// on again paints nothing by itself, hence the InvalidateRect.
void Fill(HWND list, const std::vector<std::string>& lines) {
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win::ToWide(line).c_str()));
  }
  // The newest line in sight.
  if (!lines.empty()) ::SendMessageW(list, LB_SETTOPINDEX, lines.size() - 1, 0);
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

// WM_CREATE arrives before CreateWindowExW returns and already uses instance_ and calls_, so both
// must be set first. When creation fails, window_ is null and Handle() tells the caller so.
ServerWindow::ServerWindow(HINSTANCE instance, Calls calls, bool visible)
    : instance_(instance), calls_(std::move(calls)) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = &ServerWindow::Procedure;
  type.hInstance = instance;
  type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = kClassName;
  ::RegisterClassExW(&type);
  // Without a window the server still has one to be told to close: message-only, so it
  // needs no desktop (FindWindowEx with HWND_MESSAGE finds it).
  window_ = ::CreateWindowExW(0, kClassName, L"PEXTOR Alpaca Server", WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 420,
                              visible ? nullptr : HWND_MESSAGE, nullptr, instance, this);
  if (visible && window_ != nullptr) {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
  }
}

// A window that was already closed has set window_ to null in WM_DESTROY, so it is not destroyed
// twice. The font goes last, after the controls that draw with it.
ServerWindow::~ServerWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void ServerWindow::Deliver(HWND window, WindowSnapshot* snapshot) {
  std::unique_ptr<WindowSnapshot> owned(snapshot);
  // Ownership passes only when the post succeeds; if the window is gone, owned frees the snapshot.
  // After a successful post the window's thread may already have deleted it, so nothing here may
  // read it any more.
  if (::PostMessageW(window, kSnapshotMessage, 0, reinterpret_cast<LPARAM>(snapshot))) {
    owned.release();
  }
}

LRESULT CALLBACK ServerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ServerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Stored this early because Create() needs window_ as the parent of its controls while
    // CreateWindowExW is still running. Messages that come before WM_NCCREATE find no object and
    // get the default handling.
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ServerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(window, message, wParam, lParam);
}

void ServerWindow::Create() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // The 10 by 10 size is only a start; Layout places the controls on WM_SIZE. For a child window
  // the menu argument carries the control's id, which WM_COMMAND brings back in the low word of
  // wParam; controls whose clicks are not handled take 0.
  const auto make = [&](const wchar_t* type, const wchar_t* text, DWORD style, int id) {
    HWND control =
        ::CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (font_ != nullptr)
      ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    return control;
  };
  where_ = make(L"STATIC", L"Starting...", SS_LEFT, 0);
  network_ =
      make(L"BUTTON", L"Other computers may connect", BS_AUTOCHECKBOX | WS_TABSTOP, kNetworkId);
  openSetup_ = make(L"BUTTON", L"Open setup page", BS_PUSHBUTTON | WS_TABSTOP, kOpenSetupId);
  requestsLabel_ = make(L"STATIC", L"Requests of the last minutes:", SS_LEFT, 0);
  requests_ = make(L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0);
  errorsLabel_ = make(L"STATIC", L"Errors:", SS_LEFT, 0);
  errors_ = make(L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0);
  ::SetTimer(window_, kSnapshotTimer, kSnapshotEveryMs, nullptr);
  // Asks at once instead of waiting for the first tick; "Starting..." stands until the answer
  // arrives.
  calls_.requestSnapshot(window_);
}

void ServerWindow::Layout(int width, int height) {
  const int m = 10, line = 20;
  const int inner = width - 2 * m;
  ::MoveWindow(where_, m, m, inner, 2 * line, TRUE);
  ::MoveWindow(network_, m, m + 2 * line + 4, inner - 150, line, TRUE);
  ::MoveWindow(openSetup_, width - m - 140, m + 2 * line + 2, 140, line + 4, TRUE);
  // The lists share what is left, two thirds to the requests. With a height of 380, top is 86 and
  // lists is 244: the requests get 162, and the errors start at 292 with 78, ending at 370, one
  // margin above the bottom.
  const int top = m + 3 * line + 16;
  const int lists = height - top - m - 2 * line;
  const int requestsHeight = lists * 2 / 3;
  ::MoveWindow(requestsLabel_, m, top, inner, line, TRUE);
  ::MoveWindow(requests_, m, top + line, inner, requestsHeight, TRUE);
  ::MoveWindow(errorsLabel_, m, top + line + requestsHeight + 4, inner, line, TRUE);
  ::MoveWindow(errors_, m, top + 2 * line + requestsHeight + 4, inner, lists - requestsHeight - 4,
               TRUE);
}

void ServerWindow::Show(const WindowSnapshot& snapshot) {
  const ServingInfo& s = snapshot.serving;
  setupUrl_ = "http://127.0.0.1:" + std::to_string(s.port) + "/setup";
  std::string where = "Serves the focuser at http://" +
                      std::string(s.networkAccess ? "<this computer's address>" : "127.0.0.1") +
                      ":" + std::to_string(s.port) + "/ (address " + s.address + ", port " +
                      std::to_string(s.port) + "); discovery on UDP port " +
                      std::to_string(s.discoveryPort) + ".\n";
  where += s.networkAccess
               ? (s.allowed.empty()
                      ? "Other computers may connect."
                      : "Other computers may connect: only " + AllowListText(s.allowed) + ".")
               : "Only programs on this computer may connect.";
  SetText(where_, where);
  // The largest size_t in requestsShown_ means that nothing has been shown yet. After that the box
  // is set only when the served state changes, so a snapshot made before the user's click took
  // effect does not undo the tick.
  if (networkShown_ != s.networkAccess || requestsShown_ == static_cast<std::size_t>(-1)) {
    ::SendMessageW(network_, BM_SETCHECK, s.networkAccess ? BST_CHECKED : BST_UNCHECKED, 0);
    networkShown_ = s.networkAccess;
  }
  // Lines age out while others come, so the list is filled anew each time.
  Fill(requests_, snapshot.requests);
  requestsShown_ = snapshot.requests.size();
  // Fill jumps to the newest line, so leaving the list alone while the count stands lets the user
  // scroll back in it.
  if (snapshot.errors.size() != errorsShown_) {
    Fill(errors_, snapshot.errors);
    errorsShown_ = snapshot.errors.size();
  }
}

LRESULT ServerWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Create();
      return 0;
    case WM_SIZE:
      Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kSnapshotTimer) calls_.requestSnapshot(window_);
      return 0;
    case kSnapshotMessage: {
      // Takes over the ownership that Deliver gave up, so the snapshot is freed even if Show
      // throws.
      const std::unique_ptr<WindowSnapshot> snapshot(reinterpret_cast<WindowSnapshot*>(lParam));
      Show(*snapshot);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kNetworkId && HIWORD(wParam) == BN_CLICKED) {
        // An automatic check box has already toggled when BN_CLICKED arrives, so this reads the
        // new state. The BM_SETCHECK in Show sends no BN_CLICKED and so cannot come back here as a
        // change.
        calls_.setNetworkAccess(::SendMessageW(network_, BM_GETCHECK, 0, 0) == BST_CHECKED);
      } else if (LOWORD(wParam) == kOpenSetupId && HIWORD(wParam) == BN_CLICKED) {
        ::ShellExecuteW(window_, L"open", win::ToWide(setupUrl_).c_str(), nullptr, nullptr,
                        SW_SHOWNORMAL);
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // A zero wParam means the session goes on after all, and the window stays.
      if (wParam) ::DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::KillTimer(window, kSnapshotTimer);
      // Keeps the destructor from destroying the window again.
      window_ = nullptr;
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace pextor::alpaca
