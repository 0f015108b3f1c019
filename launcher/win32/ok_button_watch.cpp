#include "launcher/win32/ok_button_watch.h"

#include "setup/win32/setup_control_ids.h"

namespace pextor::launcher {
namespace {

// The note of the one watch alive (the dialog is shown on one thread at a time).
bool* g_lastWasOk = nullptr;

}  // namespace

OkButtonWatch::OkButtonWatch(bool& okPressed) noexcept : okPressed_(okPressed) {
  okPressed_ = false;
  g_lastWasOk = &lastWasOk_;
  hook_ = ::SetWindowsHookExW(WH_CALLWNDPROC, &OkButtonWatch::SeeMessage, nullptr,
                              ::GetCurrentThreadId());
}

OkButtonWatch::~OkButtonWatch() {
  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  g_lastWasOk = nullptr;
  okPressed_ = lastWasOk_;
}

// A button tells its dialog of a click with a WM_COMMAND sent to the dialog's procedure.
LRESULT CALLBACK OkButtonWatch::SeeMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_lastWasOk != nullptr) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->message == WM_COMMAND && HIWORD(sent->wParam) == BN_CLICKED) {
      const int id = LOWORD(sent->wParam);
      if (id == setup_ids::cmdOK) *g_lastWasOk = true;
      if (id == setup_ids::cmdCancel) *g_lastWasOk = false;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace pextor::launcher
