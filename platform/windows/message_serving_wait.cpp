#include "platform/windows/message_serving_wait.h"

#include <optional>

#include "platform/windows/win32_error.h"

namespace pextor {
namespace {

// Posts a WM_QUIT seen during the wait again as the wait ends, for the caller's loop.
class QuitKeeper {
 public:
  QuitKeeper() = default;
  ~QuitKeeper() {
    if (code_) ::PostQuitMessage(static_cast<int>(*code_));
  }
  QuitKeeper(const QuitKeeper&) = delete;
  QuitKeeper& operator=(const QuitKeeper&) = delete;
  void Keep(WPARAM code) noexcept { code_ = code; }

 private:
  std::optional<WPARAM> code_;
};

}  // namespace

void ServeMessagesUntilSignalled(HANDLE signalled) {
  QuitKeeper quit;
  for (;;) {
    // The handle comes before the queue in the answer: once set, it ends the wait whatever
    // is queued. MWMO_INPUTAVAILABLE also wakes for messages queued before the wait began.
    const DWORD woken =
        ::MsgWaitForMultipleObjectsEx(1, &signalled, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) return;
    if (woken != WAIT_OBJECT_0 + 1) throw win::LastWin32Error("Cannot wait for the motor's stop");
    MSG message;
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) continue;  // a sent message, served
    if (message.message == WM_QUIT) {
      quit.Keep(message.wParam);
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void ServeSentMessagesUntilSignalled(HANDLE signalled) {
  for (;;) {
    const DWORD woken = ::MsgWaitForMultipleObjectsEx(1, &signalled, INFINITE, QS_SENDMESSAGE, 0);
    if (woken == WAIT_OBJECT_0) return;
    if (woken != WAIT_OBJECT_0 + 1) throw win::LastWin32Error("Cannot wait for another thread");
    // Serves the sent messages; removes nothing that was posted.
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace pextor
