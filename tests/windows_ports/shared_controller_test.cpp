#include "platform/windows/shared_controller.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/test_report.h"
#include "worker_thread.h"

using pextor::Controller;
using pextor::SharedController;

namespace pextor::test {

namespace {

// A binding that counts its calls and notes when a call arrives while another is still
// inside (each call dawdles a little, giving a second thread every chance to come in).
class WatchingBinding final : public Controller {
 public:
  LONG calls = 0;
  LONG overlaps = 0;
  std::function<void()> insideOpen;
  std::function<void()> insideClose;

  std::int32_t PEXTOR_Open() override {
    Enter();
    if (insideOpen) insideOpen();
    Leave();
    return 1;
  }
  void Require(std::initializer_list<EntryPoint>) override { Touch(); }
  bool IsSimulated() const override { return false; }
  void PEXTOR_Reset() override { Touch(); }
  void PEXTOR_Close() override {
    Enter();
    if (insideClose) insideClose();
    Leave();
  }
  void PEXTOR_FocuserSpeed(std::int16_t) override { Touch(); }
  void PEXTOR_PWMFreq(std::int16_t) override { Touch(); }
  void PEXTOR_FocuserForward() override { Touch(); }
  void PEXTOR_FocuserReverse() override { Touch(); }
  void PEXTOR_FocuserOff() override { Touch(); }
  void PEXTOR_LEDRed() override { Touch(); }
  void PEXTOR_LEDGreen() override { Touch(); }
  void PEXTOR_LEDOff() override { Touch(); }

 private:
  void Touch() {
    Enter();
    Leave();
  }
  void Enter() {
    if (::InterlockedIncrement(&inside_) != 1) ::InterlockedIncrement(&overlaps);
    ::InterlockedIncrement(&calls);
    for (int i = 0; i < 50; ++i) YieldProcessor();
    ::SwitchToThread();
  }
  void Leave() { ::InterlockedDecrement(&inside_); }

  LONG inside_ = 0;
};

}  // namespace

PEXTOR_TEST_CASE(shared_controller_lets_one_call_at_a_time_through_from_every_thread) {
  auto owned = std::make_unique<WatchingBinding>();
  WatchingBinding& binding = *owned;
  SharedController shared(std::move(owned));
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  {
    std::vector<std::unique_ptr<WorkerThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<WorkerThread>([&shared] {
        const auto handle = shared.Handle();
        for (int i = 0; i < kRounds; ++i) {
          handle->PEXTOR_FocuserForward();
          handle->PEXTOR_FocuserOff();
        }
      }));
    }
  }
  ok_eq(binding.calls, static_cast<LONG>(kThreads * kRounds * 2));
  ok_eq(binding.overlaps, 0L);
}

PEXTOR_TEST_CASE(shared_controller_serves_a_call_made_from_inside_a_call_on_the_same_thread) {
  auto owned = std::make_unique<WatchingBinding>();
  WatchingBinding& binding = *owned;
  SharedController shared(std::move(owned));
  const auto outer = shared.Handle();
  const auto inner = shared.Handle();
  // A library that serves messages inside a call can re-enter the driver on its thread.
  bool reentered = false;
  binding.insideOpen = [&] {
    if (std::exchange(reentered, true)) return;
    inner->PEXTOR_FocuserOff();
  };
  ok_eq(outer->PEXTOR_Open(), 1);
  ok_that(reentered);
  ok_eq(binding.calls, 2L);
}

// A close decided on one thread must not land between another thread's open and reset.
PEXTOR_TEST_CASE(shared_controller_keeps_other_users_out_of_a_sequence_run_alone) {
  auto owned = std::make_unique<WatchingBinding>();
  WatchingBinding& binding = *owned;
  SharedController shared(std::move(owned));
  constexpr int kRounds = 300;
  LONG inSequence = 0;
  LONG intruded = 0;
  binding.insideClose = [&] {
    if (::InterlockedCompareExchange(&inSequence, 0, 0) != 0) ::InterlockedIncrement(&intruded);
  };
  {
    WorkerThread sequences([&] {
      const auto handle = shared.Handle();
      for (int i = 0; i < kRounds; ++i) {
        handle->RunAlone([&] {
          ::InterlockedExchange(&inSequence, 1);
          handle->PEXTOR_Open();
          handle->PEXTOR_Reset();
          ::InterlockedExchange(&inSequence, 0);
        });
      }
    });
    WorkerThread closes([&] {
      const auto handle = shared.Handle();
      for (int i = 0; i < kRounds; ++i) handle->PEXTOR_Close();
    });
  }
  ok_eq(intruded, 0L);
  ok_eq(binding.overlaps, 0L);
  ok_eq(binding.calls, static_cast<LONG>(kRounds * 3));
}

// Only the thread inside a call (or a sequence run alone) is told it is: a Move re-entered
// there is refused, a Move on another thread at the same time is not.
PEXTOR_TEST_CASE(shared_controller_tells_a_call_in_progress_on_this_thread_only) {
  auto owned = std::make_unique<WatchingBinding>();
  WatchingBinding& binding = *owned;
  SharedController shared(std::move(owned));
  const auto handle = shared.Handle();
  bool insideHere = false;
  bool otherThreadSaw = true;
  binding.insideOpen = [&] {
    insideHere = handle->InCallOnThisThread();
    WorkerThread other([&] { otherThreadSaw = handle->InCallOnThisThread(); });
  };
  ok_that(!handle->InCallOnThisThread());
  handle->PEXTOR_Open();
  ok_that(insideHere);
  ok_that(!otherThreadSaw);
  ok_that(!handle->InCallOnThisThread());
  bool inSequence = false;
  handle->RunAlone([&] { inSequence = handle->InCallOnThisThread(); });
  ok_that(inSequence);
}

namespace {

// A message-only window of the test's thread whose WM_APP handler notes the thread it ran on,
// as a library's window that its calls from other threads are sent to.
struct CallWindow {
  static inline DWORD servedOn = 0;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_APP) return ::DefWindowProcW(window, message, w, l);
    servedOn = ::GetCurrentThreadId();
    return 1;
  }
  CallWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SharedControllerTestWindow";
    ::RegisterClassW(&windowClass);
    window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    servedOn = 0;
  }
  ~CallWindow() { ::DestroyWindow(window); }
  HWND window;
};

}  // namespace

// A library that hands the calls of other threads to a window of this thread: the other
// thread's call holds the lock and waits for this thread to serve it, and this thread waits
// for the lock. The wait serves sent messages, so both calls finish. (The sender gives up
// after 10 s, so a lock wait that served nothing fails the checks rather than hang.)
PEXTOR_TEST_CASE(shared_controller_waiting_for_the_lock_serves_a_call_sent_to_this_thread) {
  auto owned = std::make_unique<WatchingBinding>();
  WatchingBinding& binding = *owned;
  SharedController shared(std::move(owned));
  const CallWindow window;
  if (!ok_that(window.window != nullptr)) return;
  const win::UniqueKernelHandle sending(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  DWORD_PTR answer = 0;
  LRESULT sent = 0;
  binding.insideClose = [&] {
    ::SetEvent(sending.get());
    sent = ::SendMessageTimeoutW(window.window, WM_APP, 0, 0, SMTO_NORMAL, 10000, &answer);
  };
  WorkerThread other([&] { shared.Handle()->PEXTOR_Close(); });
  if (!ok_that(::WaitForSingleObject(sending.get(), 10000) == WAIT_OBJECT_0)) return;
  ::Sleep(20);  // the other thread is inside its send
  shared.Handle()->PEXTOR_FocuserOff();
  other.Join();
  ok_that(sent != 0);
  ok_eq(answer, DWORD_PTR{1});
  ok_eq(CallWindow::servedOn, ::GetCurrentThreadId());
  ok_eq(binding.overlaps, 0L);
  // A message posted meanwhile stays queued for the client's own loop.
  ::PostMessageW(window.window, WM_APP + 1, 0, 0);
  binding.insideClose = [&] {
    ::SetEvent(sending.get());
    ::Sleep(30);
  };
  ::ResetEvent(sending.get());
  WorkerThread holder([&] { shared.Handle()->PEXTOR_Close(); });
  ::WaitForSingleObject(sending.get(), 10000);
  shared.Handle()->PEXTOR_FocuserOff();
  holder.Join();
  MSG message;
  ok_that(::PeekMessageW(&message, window.window, WM_APP + 1, WM_APP + 1, PM_REMOVE) != 0);
}

}  // namespace pextor::test
