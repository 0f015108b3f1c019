/*
 * Shows the launcher as a modal dialog and runs the user's requests one at a time on its thread.
 * Opening the window fills the option and position parts and posts a start message, which creates
 * the driver and opens its setup dialog. Later commands go to the two parts first and then to the
 * buttons. Driver work passes through Busy, because messages still arrive while a request runs,
 * and the steps report through Say.
 */
#include "launcher/win32/launcher_window.h"

#include "launcher/setup_steps.h"
#include "launcher/win32/launcher_control_ids.h"
#include "platform/windows/wide_text.h"

namespace pextor::launcher {
namespace {

// Posted by WM_INITDIALOG, so that the window is on the screen before the setup dialog.
constexpr UINT kStart = WM_APP + 1;

#ifdef _WIN64
constexpr const wchar_t* kHeading =
    L"Pellanvord PEXTOR Focus Motor Controller: the driver as 64-bit programs use it";
#else
constexpr const wchar_t* kHeading =
    L"Pellanvord PEXTOR Focus Motor Controller: the driver as 32-bit programs use it";
#endif

}  // namespace

void LauncherWindow::Run() {
  DialogBoxParamW(m_Module, MAKEINTRESOURCEW(IDD_LAUNCHER), nullptr, &LauncherWindow::Procedure,
                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK LauncherWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<LauncherWindow*>(lParam);
    // Run passed this as lParam; keeping it in DWLP_USER lets later messages find the object.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->m_Window = window;
  }
  auto* self = reinterpret_cast<LauncherWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages that come before WM_INITDIALOG find no pointer yet and are left to the dialog's
  // default handling.
  return self != nullptr ? self->Handle(message, wParam) : FALSE;
}

INT_PTR LauncherWindow::Handle(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextW(m_Window, IDC_LAUNCHER_HEADING, kHeading);
      m_Options.Show(m_Window);
      m_Position.Show(m_Window);
      PostMessageW(m_Window, kStart, 0, 0);
      return TRUE;
    case kStart:
      Busy([this] { Start(); });
      return TRUE;
    case WM_COMMAND:
      // A part that answers true has taken the command, even if it ignored the notification, so
      // the buttons below never see it.
      if (m_Options.Handle(m_Window, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      if (m_Position.Handle(m_Window, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      switch (LOWORD(wParam)) {
        case IDC_LAUNCHER_RUN_MOTOR_TEST:
          Busy([this] {
            const auto say = [this](const std::string& l) { Say(l); };
            // The options are read from the store at each press, so the test follows the latest
            // stored values.
            RunMotorTest(m_Driver, m_Options.Stored(), say);
          });
          return TRUE;
        case IDC_LAUNCHER_SETUP:
          Busy([this] { OpenSetup(m_Driver, [this](const std::string& l) { Say(l); }); });
          return TRUE;
        case IDCANCEL:
          // A running request is still on the stack beneath this message, so Close is ignored, not
          // queued, until it returns.
          if (!m_Busy) EndDialog(m_Window, 0);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

void LauncherWindow::Start() {
  const auto say = [this](const std::string& line) { Say(line); };
  // Set before Busy enables the buttons again: after a failed creation only Close comes back, not
  // Setup or Run motor test.
  m_Created = CreateDriver(m_Driver, say);
  if (m_Created) OpenSetup(m_Driver, say);
}

template <typename Request>
void LauncherWindow::Busy(Request&& request) {
  if (m_Busy) return;
  m_Busy = true;
  EnableButtons(false);
  request();
  m_Busy = false;
  EnableButtons(true);
  // A motor test moves the focuser: the estimate shown follows it.
  m_Position.Show(m_Window);
}

void LauncherWindow::EnableButtons(bool enabled) {
  // Without a driver there is nothing to test or set up.
  EnableWindow(GetDlgItem(m_Window, IDC_LAUNCHER_RUN_MOTOR_TEST), enabled && m_Created);
  EnableWindow(GetDlgItem(m_Window, IDC_LAUNCHER_SETUP), enabled && m_Created);
  EnableWindow(GetDlgItem(m_Window, IDCANCEL), enabled);
  // No option changes in the middle of the setup dialog or a motor test.
  m_Options.Enable(m_Window, enabled);
  m_Position.Enable(m_Window, enabled);
}

void LauncherWindow::Say(const std::string& line) {
  HWND report = GetDlgItem(m_Window, IDC_LAUNCHER_REPORT);
  const std::wstring text = win::ToWide(line) + L"\r\n";
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(report));
  // An empty selection at the end makes EM_REPLACESEL append instead of overwriting earlier lines.
  SendMessageW(report, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(report, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  // Paints now, since a step may block for a while before the message loop gets to repaint.
  UpdateWindow(report);
}

}  // namespace pextor::launcher
