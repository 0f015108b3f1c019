#include "platform/windows/precise_delay.h"

#include <windows.h>
#include <oaidl.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "client/com_scope.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/test_report.h"
#include "worker_thread.h"

using pextor::PreciseDelay;

namespace pextor::test {

namespace {

double NowMs() { return static_cast<double>(pextor::simulator::MonotonicMicroseconds()) / 1000.0; }

// Taken in whole microseconds and divided once: the difference of two large times in
// milliseconds as doubles can come out a rounding below the whole milliseconds waited.
double TimedDelayMs(PreciseDelay& delay, std::int32_t milliseconds) {
  const std::int64_t start = pextor::simulator::MonotonicMicroseconds();
  delay.UtilDelay(milliseconds);
  return static_cast<double>(pextor::simulator::MonotonicMicroseconds() - start) / 1000.0;
}

// A message-only window that notes when it was sent WM_APP.
struct MessageTarget {
  static inline double servedAt = -1;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP) servedAt = NowMs();
    return ::DefWindowProcW(window, message, w, l);
  }
  MessageTarget() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PreciseDelayTestTarget";
    ::RegisterClassW(&windowClass);
    window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
  }
  ~MessageTarget() { ::DestroyWindow(window); }
  HWND window;
};

// An object of this thread's apartment whose every Invoke notes where and when it ran; the
// standard IDispatch marshaller carries calls from other apartments to it.
class CallRecorder : public IDispatch {
 public:
  double servedAt = -1;
  DWORD servedOnThread = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    servedAt = NowMs();
    servedOnThread = ::GetCurrentThreadId();
    return S_OK;
  }

 private:
  long references_ = 1;  // lives on the test's stack
};

// Runs a delay while another thread posts WM_APP to the target after postAfterMs; returns
// when the delay began and ended.
struct Span {
  double start, end;
};
Span DelayWithMessagePosted(PreciseDelay& delay, HWND target, DWORD postAfterMs,
                            std::int32_t delayMs) {
  MessageTarget::servedAt = -1;
  WorkerThread poster([target, postAfterMs] {
    ::Sleep(postAfterMs);
    ::PostMessageW(target, WM_APP, 0, 0);
  });
  const double start = NowMs();
  delay.UtilDelay(delayMs);
  const double end = NowMs();
  poster.Join();
  return {start, end};
}

// Dispatches what is queued for this thread, as the caller's loop would after the delay.
void DispatchQueued() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

// Dispatches this thread's messages until the handle is signalled or the time is up.
bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    const DWORD result =
        ::MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
  }
}

}  // namespace

PEXTOR_TEST_CASE(delay_returns_no_earlier_than_asked) {
  PreciseDelay delay;
  for (const std::int32_t ms : {1, 2, 3, 10, 50, 200}) {
    const double elapsed = TimedDelayMs(delay, ms);
    if (elapsed < ms)
      ok(false,
         "UtilDelay(" + std::to_string(ms) + ") returned after " + std::to_string(elapsed) + " ms");
  }
}

PEXTOR_TEST_CASE(delay_without_fine_timer_period_returns_no_earlier_than_asked) {
  PreciseDelay delay(PreciseDelay::Options{.fineTimerPeriod = false});
  for (const std::int32_t ms : {1, 7, 30}) ok_that(TimedDelayMs(delay, ms) >= ms);
}

// A count of zero or less (including the one whose negation overflows) is no wait at all.
PEXTOR_TEST_CASE(delay_of_zero_or_less_returns_at_once) {
  PreciseDelay delay;
  for (const std::int32_t ms : {0, -1, -500, INT32_MIN}) {
    const double elapsed = TimedDelayMs(delay, ms);
    if (elapsed >= 100)
      ok(false, "UtilDelay(" + std::to_string(ms) + ") took " + std::to_string(elapsed) + " ms");
  }
}

PEXTOR_TEST_CASE(delay_serves_messages_posted_while_waiting) {
  MessageTarget target;
  PreciseDelay delay;
  const auto [start, end] = DelayWithMessagePosted(delay, target.window, 50, 300);
  ok_that(MessageTarget::servedAt > start);
  ok_that(MessageTarget::servedAt < end - 100);  // served soon after it came, not at the end
  ok_that(end - start >= 300);                   // and the delay still ran its full length
}

PEXTOR_TEST_CASE(delay_serves_calls_from_another_apartment) {
  CallRecorder recorder;
  IStream* stream = nullptr;
  ok_eq(::CoMarshalInterThreadInterfaceInStream(IID_IDispatch, &recorder, &stream), S_OK);
  double callReturnedAt = -1;
  HRESULT callResult = E_FAIL;
  WorkerThread caller([&] {
    const pextor::client::Apartment apartment(COINIT_MULTITHREADED);
    IDispatch* proxy = nullptr;
    if (SUCCEEDED(::CoGetInterfaceAndReleaseStream(stream, IID_IDispatch,
                                                   reinterpret_cast<void**>(&proxy)))) {
      ::Sleep(50);
      DISPPARAMS none = {};
      callResult = proxy->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
      callReturnedAt = NowMs();
      proxy->Release();
    }
  });
  PreciseDelay delay;
  const double start = NowMs();
  delay.UtilDelay(400);
  const double end = NowMs();
  // The call (if the delay did not serve it) and the proxy's release need this apartment:
  // serve them here, for a bounded time, before joining.
  if (!PumpUntilSignalled(caller.Handle(), 5000)) {
    ok(false, "the other apartment's call never finished");
    std::fflush(stdout);
    ::ExitProcess(1);  // the thread still uses this frame; no clean way on
  }
  caller.Join();
  ok_eq(callResult, S_OK);
  ok_eq(recorder.servedOnThread, ::GetCurrentThreadId());
  ok_that(recorder.servedAt > start);
  ok_that(callReturnedAt > start);
  ok_that(callReturnedAt < end - 100);  // the caller was not held until the delay ended
}

PEXTOR_TEST_CASE(quit_message_seen_while_waiting_is_kept_for_the_caller) {
  PreciseDelay delay;
  ::PostQuitMessage(7);
  delay.UtilDelay(20);
  MSG message;
  ok_that(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0);
  ok_eq(message.wParam, static_cast<WPARAM>(7));
}

// A message wait is begun only if it ends before the end of the message phase even when it
// comes back as late as the lateness seen; none at all when less than a millisecond is left.
PEXTOR_TEST_CASE(message_waits_leave_room_for_the_lateness_seen) {
  struct Row {
    std::int64_t untilEndUs, latenessUs, capMs, expectedMs;
  };
  for (const Row& row :
       {Row{10'000, 1'000, 1, 1}, Row{10'000, 1'000, 5, 5}, Row{10'000, 4'000, 10, 6},
        Row{10'000, 9'000, 10, 1}, Row{2'000, 1'000, 1, 1}, Row{1'999, 1'000, 1, 0},
        Row{500, 1'000, 1, 0}, Row{-3'000, 1'000, 1, 0}, Row{60'000, 50'000, 20, 10}}) {
    const std::int64_t waitMs =
        pextor::NextMessageWaitMs(row.untilEndUs, row.latenessUs, row.capMs);
    if (waitMs != row.expectedMs)
      ok(false, "NextMessageWaitMs(" + std::to_string(row.untilEndUs) + ", " +
                    std::to_string(row.latenessUs) + ", " + std::to_string(row.capMs) + ") = " +
                    std::to_string(waitMs) + ", expected " + std::to_string(row.expectedMs));
    ok_that(waitMs * 1000 + row.latenessUs <= std::max<std::int64_t>(row.untilEndUs, 0) ||
            waitMs == 0);
  }
}

// One late call raises the lateness at once; quiet calls only let it sink, never below the
// least; nothing lifts it above the most.
PEXTOR_TEST_CASE(wake_lateness_rises_at_once_and_sinks_slowly) {
  pextor::WakeLateness lateness(4'000, 1'000, 50'000, 0.9995);
  ok_eq(lateness.Us(), 4'000);
  lateness.Observe(12'000);
  ok_eq(lateness.Us(), 12'000);
  lateness.Observe(100);
  ok_that(lateness.Us() > 11'000);  // one quiet call is no reason to trust the server again
  ok_that(lateness.Us() < 12'000);
  for (int i = 0; i < 20'000; ++i) lateness.Observe(100);
  ok_eq(lateness.Us(), 1'000);
  lateness.Observe(900'000);
  ok_eq(lateness.Us(), 50'000);

  ok_eq(pextor::WakeLateness(0, 1'000, 50'000, 0.9995).Us(), 1'000);
  ok_eq(pextor::WakeLateness(80'000, 1'000, 50'000, 0.9995).Us(), 50'000);
}

// Messages queued before a delay too short for a message call stay queued: such a delay
// makes no call into the message server that could come back late.
PEXTOR_TEST_CASE(short_delay_makes_no_message_call) {
  MessageTarget target;
  PreciseDelay delay;
  for (const std::int32_t ms : {1, 2, 5}) {
    MessageTarget::servedAt = -1;
    ::PostMessageW(target.window, WM_APP, 0, 0);
    delay.UtilDelay(ms);
    if (MessageTarget::servedAt >= 0)
      ok(false, "UtilDelay(" + std::to_string(ms) + ") served a message");
    DispatchQueued();
    ok_that(MessageTarget::servedAt >= 0);
  }
}

// With 100 ms of lateness seen, the delay stops serving messages that long before its final
// wait: a message posted in that stretch is left for the caller's loop.
PEXTOR_TEST_CASE(delay_stops_serving_as_early_as_the_lateness_it_has_seen) {
  MessageTarget target;
  PreciseDelay delay(PreciseDelay::Options{.initialLateness = std::chrono::milliseconds(100),
                                           .mostLateness = std::chrono::milliseconds(100)});
  const auto [start, end] = DelayWithMessagePosted(delay, target.window, 200, 250);
  ok_that(end - start >= 250);
  ok_that(MessageTarget::servedAt < 0);
  DispatchQueued();
  ok_that(MessageTarget::servedAt >= end);
}

// The final wait may run at raised priority; the thread gets its own priority back, from
// every level, and the calls served during the wait run at it too.
namespace {

// Notes the priority its thread runs at when sent WM_APP.
struct PrioritySeen {
  static inline int priority = THREAD_PRIORITY_ERROR_RETURN;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP) priority = ::GetThreadPriority(::GetCurrentThread());
    return ::DefWindowProcW(window, message, w, l);
  }
};

}  // namespace

PEXTOR_TEST_CASE(raised_priority_is_for_the_final_wait_only) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PrioritySeen::Proc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"PreciseDelayPriorityTarget";
  ::RegisterClassW(&windowClass);
  const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
  PreciseDelay delay(PreciseDelay::Options{.raisePriority = true});
  const HANDLE self = ::GetCurrentThread();
  for (const int own : {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                        THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL}) {
    ok_that(::SetThreadPriority(self, own));
    PrioritySeen::priority = THREAD_PRIORITY_ERROR_RETURN;
    ::PostMessageW(window, WM_APP, 0, 0);
    delay.UtilDelay(100);
    if (::GetThreadPriority(self) != own || PrioritySeen::priority != own)
      ok(false, "from priority " + std::to_string(own) + ": after the delay " +
                    std::to_string(::GetThreadPriority(self)) + ", while serving " +
                    std::to_string(PrioritySeen::priority));
  }
  ::SetThreadPriority(self, THREAD_PRIORITY_NORMAL);
  ::DestroyWindow(window);
}

}  // namespace pextor::test
