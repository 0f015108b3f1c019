#include "platform/windows/motor_stop_thread.h"

#include <windows.h>
#include <oaidl.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/com_scope.h"
#include "platform/error_record.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/test_report.h"
#include "waited_stop.h"
#include "worker_thread.h"

namespace pextor::test {

namespace {

double NowMs() { return static_cast<double>(simulator::MonotonicMicroseconds()) / 1000.0; }

// What one stop saw of itself: when and on which thread it ran, how often.
struct StopRecord {
  double ranAt = -1;
  DWORD ranOnThread = 0;
  LONG runs = 0;
};

std::function<void()> Recording(StopRecord& record) {
  return [&record] {
    record.ranAt = NowMs();
    record.ranOnThread = ::GetCurrentThreadId();
    ::InterlockedIncrement(&record.runs);
  };
}

// A message-only window whose WM_APP handler takes wParam milliseconds and notes when it ran.
struct SlowHandlerWindow {
  static inline double handledFrom = -1;
  static inline double handledUntil = -1;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_APP) return ::DefWindowProcW(window, message, w, l);
    handledFrom = NowMs();
    ::Sleep(static_cast<DWORD>(w));
    handledUntil = NowMs();
    return 0;
  }
  SlowHandlerWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MotorStopTestWindow";
    ::RegisterClassW(&windowClass);
    window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    handledFrom = handledUntil = -1;
  }
  ~SlowHandlerWindow() { ::DestroyWindow(window); }
  HWND window;
};

// Counts how often the component was held and given back.
struct HoldCount {
  static inline LONG held = 0;
  static void Acquire() noexcept { ::InterlockedIncrement(&held); }
  static void Release() noexcept { ::InterlockedDecrement(&held); }
  static ComponentHold Hold() { return {&Acquire, &Release}; }
  // The holds of stops that have run are given back just after their function returned (and
  // after a waiter's signal): the count, once the stop thread got there (a loaded machine
  // may take a while).
  static LONG HeldOnceSettled() {
    for (int waited = 0; ::InterlockedCompareExchange(&held, 0, 0) != 0 && waited < 2000;
         ++waited) {
      ::Sleep(1);
    }
    return held;
  }
};

// An object of this thread's apartment that notes where and when it was called; the standard
// IDispatch marshaller carries calls from other apartments to it.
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

// Whether the process's stop thread, if one runs, ends within the time.
bool StopThreadEnds(DWORD timeoutMs) {
  const DWORD id = MotorStopThread::ThreadId();
  if (id == 0) return true;
  const win::UniqueKernelHandle thread(::OpenThread(SYNCHRONIZE, FALSE, id));
  return !thread || ::WaitForSingleObject(thread.get(), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace

// The stop runs at its deadline on a thread of its own, however the arming thread is held:
// not serving messages at all, or inside a long handler of a message it served.
PEXTOR_TEST_CASE(stop_runs_at_its_deadline_while_the_arming_thread_is_busy) {
  SlowHandlerWindow target;
  MotorStopThread util;
  {
    StopRecord record;
    const double armedAt = NowMs();
    const auto stop = ArmWaited(util, 100, Recording(record));
    ::Sleep(300);  // no message served
    ok_that(record.ranAt >= armedAt + 100);
    ok_that(record.ranAt < armedAt + 300);
    ok_that(record.ranOnThread != ::GetCurrentThreadId());
    stop.WaitServingMessages();
  }
  {
    StopRecord record;
    ::PostMessageW(target.window, WM_APP, 300, 0);  // handled for 300 ms from the wait's start
    const double armedAt = NowMs();
    const auto stop = ArmWaited(util, 100, Recording(record));
    stop.WaitServingMessages();
    const double returnedAt = NowMs();
    ok_that(SlowHandlerWindow::handledFrom >= armedAt);
    ok_that(record.ranAt >= armedAt + 100);
    ok_that(record.ranAt < SlowHandlerWindow::handledUntil);
    // The handler running when the stop ran is finished first, and then nothing more.
    ok_that(returnedAt >= SlowHandlerWindow::handledUntil);
    ok_eq(record.runs, 1L);
  }
}

// A thread timer every 15 ms whose procedure takes 40 ms: the queue never empties, and the
// wait still ends after the procedure that was running when the stop ran.
namespace {
struct BusyTimer {
  static inline std::vector<double> starts;
  static void CALLBACK Procedure(HWND, UINT, UINT_PTR, DWORD) {
    starts.push_back(NowMs());
    ::Sleep(40);
  }
};
}  // namespace

PEXTOR_TEST_CASE(wait_ends_after_the_running_handler_when_the_queue_never_empties) {
  MotorStopThread util;
  BusyTimer::starts.clear();
  StopRecord record;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 15, &BusyTimer::Procedure);
  if (!ok_that(timer != 0)) return;
  const double armedAt = NowMs();
  const auto stop = ArmWaited(util, 150, Recording(record));
  stop.WaitServingMessages();
  const double returnedAt = NowMs();
  ::KillTimer(nullptr, timer);
  MSG message;
  while (::PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }

  ok_that(record.ranAt >= armedAt + 150);
  ok_that(returnedAt >= record.ranAt);
  int startedBeforeStop = 0;
  int startedAfterStop = 0;
  for (const double start : BusyTimer::starts) {
    ++(start < record.ranAt ? startedBeforeStop : startedAfterStop);
  }
  ok_that(startedBeforeStop >= 2);  // the client's timer ran during the wait
  // At most the one that may have been taken from the queue as the stop ran.
  ok_that(startedAfterStop <= 1);
  std::printf("timer procedures %d before the stop, %d after; wait returned %.1f ms after it\n",
              startedBeforeStop, startedAfterStop, returnedAt - record.ranAt);
}

PEXTOR_TEST_CASE(wait_serves_calls_from_another_apartment) {
  CallRecorder recorder;
  IStream* stream = nullptr;
  ok_eq(::CoMarshalInterThreadInterfaceInStream(IID_IDispatch, &recorder, &stream), S_OK);
  double callReturnedAt = -1;
  HRESULT callResult = E_FAIL;
  WorkerThread caller([&] {
    const client::Apartment apartment(COINIT_MULTITHREADED);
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
  MotorStopThread util;
  StopRecord record;
  const auto stop = ArmWaited(util, 400, Recording(record));
  stop.WaitServingMessages();
  // The proxy's release needs this apartment: serve it here, for a bounded time, before joining.
  if (!PumpUntilSignalled(caller.Handle(), 5000)) {
    ok(false, "the other apartment's call never finished");
    std::fflush(stdout);
    ::ExitProcess(1);  // the thread still uses this frame; no clean way on
  }
  caller.Join();
  ok_eq(callResult, S_OK);
  ok_eq(recorder.servedOnThread, ::GetCurrentThreadId());
  ok_that(callReturnedAt > 0);
  ok_that(callReturnedAt < record.ranAt);  // served during the wait, not after it
}

PEXTOR_TEST_CASE(quit_message_seen_while_waiting_is_kept_for_the_caller) {
  MotorStopThread util;
  StopRecord record;
  ::PostQuitMessage(7);
  ArmWaited(util, 20, Recording(record)).WaitServingMessages();
  ok_eq(record.runs, 1L);
  MSG message;
  ok_that(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0);
  ok_eq(message.wParam, static_cast<WPARAM>(7));
}

// TakeBack before the deadline takes the stop back; after it, or while it runs, it answers
// false at once: it never waits for a stop that has begun.
PEXTOR_TEST_CASE(take_back_takes_back_only_a_stop_not_yet_begun) {
  MotorStopThread util(HoldCount::Hold());
  {
    StopRecord record;
    const auto stop = util.ArmStop(100, Recording(record));
    ok_eq(HoldCount::held, 1L);
    ok_that(stop->TakeBack());
    ok_eq(HoldCount::held, 0L);
    ok_that(stop->TakeBack());  // still taken back
    ::Sleep(200);
    ok_eq(record.runs, 0L);
  }
  {
    StopRecord record;
    const auto stop = ArmWaited(util, 5, Recording(record));
    stop.WaitServingMessages();
    ok_that(!stop->TakeBack());
    ok_eq(record.runs, 1L);
    ok_eq(HoldCount::HeldOnceSettled(), 0L);
  }
  {
    LONG started = 0;
    LONG finished = 0;
    const auto stop = ArmWaited(util, 5, [&] {
      ::InterlockedExchange(&started, 1);
      ::Sleep(100);
      ::InterlockedExchange(&finished, 1);
    });
    while (::InterlockedCompareExchange(&started, 0, 0) == 0) ::Sleep(1);
    ok_that(!stop->TakeBack());
    ok_eq(::InterlockedCompareExchange(&finished, 0, 0), 0L);  // it did not wait
    stop.WaitServingMessages();
  }
  ok_eq(HoldCount::HeldOnceSettled(), 0L);
}

// TakeBack at about the deadline, hundreds of times: each stop either runs once or is taken
// back and never runs, and TakeBack's answer says which.
PEXTOR_TEST_CASE(stop_and_cancel_at_the_deadline_decide_once) {
  constexpr int kStops = 300;
  MotorStopThread util(HoldCount::Hold());
  std::vector<StopRecord> records(kStops);
  std::vector<bool> takenBack(kStops);
  for (int i = 0; i < kStops; ++i) {
    const double armedAt = NowMs();
    const auto stop = util.ArmStop(1, Recording(records[i]));
    // Taken back between 0.7 and 1.3 ms after arming, spread over the stops.
    const double cancelAt = armedAt + 0.7 + 0.6 * i / kStops;
    while (NowMs() < cancelAt) YieldProcessor();
    takenBack[i] = stop->TakeBack();
  }
  ::Sleep(20);  // time for a stop run after all that should not have
  int mismatches = 0;
  int taken = 0;
  for (int i = 0; i < kStops; ++i) {
    taken += takenBack[i] ? 1 : 0;
    if (records[i].runs != (takenBack[i] ? 0 : 1)) ++mismatches;
  }
  ok_eq(mismatches, 0);
  ok_eq(HoldCount::held, 0L);
  std::printf("%d of %d stops taken back at about the deadline\n", taken, kStops);
}

// Stops armed together run in deadline order, each no earlier than its own; one whose
// owner let it go runs all the same.
PEXTOR_TEST_CASE(stops_run_in_deadline_order_even_when_let_go) {
  MotorStopThread util(HoldCount::Hold());
  const std::int32_t delays[] = {40, 10, 25};
  StopRecord records[3];
  const double armedAt = NowMs();
  const WaitedStop kept = ArmWaited(util, delays[0], Recording(records[0]));
  util.ArmStop(delays[1], Recording(records[1]));
  util.ArmStop(delays[2], Recording(records[2]));
  ok_eq(HoldCount::held, 3L);
  kept.WaitServingMessages();
  for (int i = 0; i < 3; ++i) {
    ok_eq(records[i].runs, 1L);
    ok_that(records[i].ranAt >= armedAt + delays[i]);
  }
  ok_that(records[1].ranAt <= records[2].ranAt);
  ok_that(records[2].ranAt <= records[0].ranAt);
  ok_eq(HoldCount::HeldOnceSettled(), 0L);
}

// The first utility object starts the thread, before anything is armed, so no stop waits for
// a thread to start or for the loader lock; one thread serves every stop while a utility
// object lives; it ends once nothing is armed and no utility object is left, also when a stop
// armed by an object now gone ran last.
PEXTOR_TEST_CASE(
    stop_thread_runs_from_the_first_utility_until_the_last_one_and_its_stops_are_gone) {
  ok_that(StopThreadEnds(5000));  // the earlier cases' thread
  ok_eq(MotorStopThread::ThreadId(), 0UL);
  for (const bool letGo : {false, true}) {
    StopRecord first;
    StopRecord takenBack;
    StopRecord last;
    DWORD id = 0;
    win::UniqueKernelHandle thread;
    {
      MotorStopThread util;
      id = MotorStopThread::ThreadId();
      if (!ok_that(id != 0)) return;
      thread.reset(::OpenThread(SYNCHRONIZE, FALSE, id));
      {
        MotorStopThread second;  // shares it
        ok_eq(MotorStopThread::ThreadId(), id);
      }
      ok_that(!StopThreadEnds(50));  // the first one still lives
      ArmWaited(util, 5, Recording(first)).WaitServingMessages();
      ok_eq(first.ranOnThread, id);
      ok_that(util.ArmStop(30, Recording(takenBack))->TakeBack());
      const auto stop = ArmWaited(util, 30, Recording(last));
      if (!letGo) stop.WaitServingMessages();
    }
    if (!ok_that(thread && ::WaitForSingleObject(thread.get(), 5000) == WAIT_OBJECT_0)) return;
    ok_eq(takenBack.runs, 0L);
    ok_eq(last.runs, 1L);
    ok_eq(last.ranOnThread, id);  // the same thread, for every stop of the objects' life
    ok_eq(MotorStopThread::ThreadId(), 0UL);
  }
}

// Both sleeps run the stops on time: the high-resolution timer where the system accepts it
// (under Wine too) and the condition variable.
PEXTOR_TEST_CASE(stops_run_after_their_deadline_with_either_sleep) {
  for (const auto kind :
       {MotorStopThread::Sleep::ConditionVariable, MotorStopThread::Sleep::HighResolutionTimer}) {
    if (!ok_that(StopThreadEnds(5000))) return;
    MotorStopThread util({}, {.sleep = kind});
    ok_eq(MotorStopThread::SleepsOnTimer(), kind == MotorStopThread::Sleep::HighResolutionTimer);
    StopRecord records[3];
    const double armedAt = NowMs();
    const std::int32_t delays[] = {40, 3, 15};
    std::vector<WaitedStop> stops;
    for (int i = 0; i < 3; ++i) stops.push_back(ArmWaited(util, delays[i], Recording(records[i])));
    for (const WaitedStop& stop : stops) stop.WaitServingMessages();
    for (int i = 0; i < 3; ++i) {
      ok_eq(records[i].runs, 1L);
      ok_that(records[i].ranAt >= armedAt + delays[i]);
    }
    ok_that(records[1].ranAt <= records[2].ranAt && records[2].ranAt <= records[0].ranAt);
  }
}

// Only a time after now can be armed; nothing is held for a refused one.
PEXTOR_TEST_CASE(stop_needs_a_positive_time) {
  MotorStopThread util(HoldCount::Hold());
  for (const std::int32_t ms : {0, -1, INT32_MIN}) {
    StopRecord record;
    bool refused = false;
    try {
      util.ArmStop(ms, Recording(record));
    } catch (const ErrorRecord&) {
      refused = true;
    }
    if (!refused) ok(false, "ArmStop(" + std::to_string(ms) + ") was not refused");
    ok_eq(HoldCount::held, 0L);
  }
}

}  // namespace pextor::test
