/*
 * Measures how long the motor runs on after a Halt, by setting the time of each call against the
 * motor-off lines in the log. The measuring thread issues the moves, and HaltCaller supplies Halts
 * from a thread in an apartment of its own: it is armed before a Move and asked for its call times
 * after it. The log is marked before each move and read once the halting is over. Halts that fall
 * outside the motor's run are left out, so there can be fewer results than Halts.
 */
#include "halt_latency.h"

#include <windows.h>

#include <atomic>
#include <random>
#include <string>

#include "bench_failure.h"
#include "client/com_scope.h"
#include "platform/windows/registry_profile_store.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/win32_error.h"
#include "simulator/monotonic_clock.h"

namespace pextor::bench {
namespace {

using win::ThrowIfFailed;
using win::UniqueKernelHandle;

UniqueKernelHandle NewEvent() {
  // Auto-reset and unset at first, so one signal releases one wait and stands for one move started
  // or finished.
  UniqueKernelHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!event) throw win::LastWin32Error("CreateEvent");
  return event;
}

// A thread in an apartment of its own that calls Halt on the driver, late-bound, at random
// moments of each move it is told about.
class HaltCaller {
 public:
  HaltCaller(IDispatch& focuser, unsigned seed) : random_(seed) {
    // Done here, on the thread that holds the object, because an interface pointer must not be
    // used directly in another apartment; the new thread unpacks the stream into a proxy.
    ThrowIfFailed(::CoMarshalInterThreadInterfaceInStream(IID_IDispatch, &focuser, &marshalled_),
                  "CoMarshalInterThreadInterfaceInStream");
    thread_.reset(::CreateThread(nullptr, 0, &HaltCaller::Run, this, 0, nullptr));
    if (!thread_) throw win::LastWin32Error("CreateThread");
  }
  ~HaltCaller() {
    // Set before the event, so the thread finds it when it wakes and leaves instead of starting
    // another round of Halts. The members it uses stay alive until the wait below ends.
    quit_ = true;
    ::SetEvent(moveStarted_.get());
    WaitPumping(thread_.get());
  }
  HaltCaller(const HaltCaller&) = delete;
  HaltCaller& operator=(const HaltCaller&) = delete;

  // Halts are called until the given time (only one when once); the times of the calls go
  // to callTimes.
  void StartHalting(std::int64_t untilMicroseconds, bool once = false) {
    // Call this only when the previous round has been collected with FinishHalting: the thread
    // then sits in its wait and does not touch the list.
    callTimes_.clear();
    until_ = untilMicroseconds;
    once_ = once;
    ::SetEvent(moveStarted_.get());
  }
  // Serves this apartment's messages (a Halt still in flight) until the caller is done.
  const std::vector<std::int64_t>& FinishHalting() {
    WaitPumping(finished_.get());
    if (FAILED(failure_)) ThrowIfFailed(failure_, "the second apartment's Halt");
    // Refers to the caller's own list, which the next StartHalting empties.
    return callTimes_;
  }

 private:
  // A Halt made from another apartment may need this thread to serve it before it can return. With
  // a plain wait in a single-threaded apartment, both threads would wait for each other for ever;
  // this one dispatches incoming COM calls meanwhile.
  static void WaitPumping(HANDLE handle) {
    DWORD index = 0;
    ::CoWaitForMultipleHandles(0, INFINITE, 1, &handle, &index);
  }

  static DWORD WINAPI Run(void* self) {
    static_cast<HaltCaller*>(self)->CallHalts();
    return 0;
  }

  void CallHalts() {
    // Declared first and so destroyed last, since the interface pointers below must be released
    // before the thread leaves COM.
    const client::Apartment apartment;
    client::ComPtr<IDispatch> proxy;
    failure_ = apartment.Result();
    if (SUCCEEDED(failure_)) {
      failure_ = ::CoGetInterfaceAndReleaseStream(marshalled_, IID_IDispatch,
                                                  reinterpret_cast<void**>(proxy.GetAddressOf()));
    }
    if (FAILED(failure_)) {
      // The event is set although no Halt was made, or FinishHalting would never return; it then
      // throws the stored failure.
      quit_ = true;
      ::SetEvent(finished_.get());
      return;
    }
    const LateBoundObject focuser(proxy);
    std::uniform_int_distribution<DWORD> pause(20, 120);
    try {
      const DISPID halt = focuser.IdOf(L"Halt");
      for (;;) {
        ::WaitForSingleObject(moveStarted_.get(), INFINITE);
        if (quit_) break;
        for (;;) {
          ::Sleep(pause(random_));
          // Taken before the call, so the latency includes the way into the object's apartment.
          // When the pause ends past the limit no call is made, and the list can stay empty.
          const std::int64_t now = simulator::MonotonicMicroseconds();
          if (now >= until_) break;
          callTimes_.push_back(now);
          focuser.Call(halt);
          if (once_) break;
        }
        ::SetEvent(finished_.get());
      }
    } catch (const std::runtime_error&) {
      // A failed lookup or Halt ends the thread; its text is lost, and FinishHalting reports a
      // plain E_FAIL.
      failure_ = E_FAIL;
      ::SetEvent(finished_.get());
    }
  }

  IStream* marshalled_ = nullptr;
  UniqueKernelHandle moveStarted_ = NewEvent();
  UniqueKernelHandle finished_ = NewEvent();
  UniqueKernelHandle thread_;
  std::atomic<bool> quit_ = false;
  std::atomic<std::int64_t> until_ = 0;
  std::atomic<bool> once_ = false;
  // Not atomic: the events hand it over, to the halting thread with moveStarted_ and back with
  // finished_.
  std::vector<std::int64_t> callTimes_;
  std::mt19937 random_;
  HRESULT failure_ = S_OK;
};

// The option "AsynchronousMove" on for the scope, as PEXTOR Focuser Setup's Options part
// would write it, and off again after.
class AsynchronousOption {
 public:
  AsynchronousOption() { Write("1"); }
  ~AsynchronousOption() { Write("0"); }
  AsynchronousOption(const AsynchronousOption&) = delete;
  AsynchronousOption& operator=(const AsynchronousOption&) = delete;

 private:
  static void Write(const char* value) {
    RegistryProfileStore profile;
    profile.ProfileDeviceType("Focuser");
    profile.ProfileWrite("PEXTOR.Focuser", "AsynchronousMove", value, "");
  }
};

// The first motor-off after the direction command of the slice, -1 when there is none.
std::int64_t MotorOn(const std::vector<LoggedCall>& calls) {
  // The first direction command, either way, marks the moment the motor came on.
  for (const LoggedCall& call : calls) {
    if (call.entryPoint == "PEXTOR_FocuserForward" || call.entryPoint == "PEXTOR_FocuserReverse") {
      return call.microseconds;
    }
  }
  return -1;
}

}  // namespace

AsynchronousHaltLatencies MeasureAsynchronousHaltLatency(const LateBoundObject& focuser,
                                                         const CallLogReader& log, int moves,
                                                         std::int32_t moveMs, unsigned seed) {
  const DISPID move = focuser.IdOf(L"Move");
  const DISPID halt = focuser.IdOf(L"Halt");
  // Declared before the caller, so the option is switched off only after the halting thread has
  // ended.
  const AsynchronousOption option;
  HaltCaller caller(focuser.Object(), seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<DWORD> pause(20, 120);
  AsynchronousHaltLatencies latencies;
  for (int i = 0; i < 2 * moves; ++i) {
    // Four rounds cover each caller in each direction: 0 is the own thread with +moveMs, 1 the
    // second apartment with +moveMs, 2 and 3 the same two with -moveMs.
    const bool ownThread = i % 2 == 0;
    const std::int32_t ms = i % 4 < 2 ? moveMs : -moveMs;
    const std::uintmax_t from = log.End();
    std::int64_t called = -1;
    if (ownThread) {
      focuser.Call(move, client::Int32Argument(ms));
      ::Sleep(pause(random));
      called = simulator::MonotonicMicroseconds();
      focuser.Call(halt);
    } else {
      // Armed before Move, so the random pause also covers the time Move takes to start the motor;
      // a Halt that comes too early for that is dropped below.
      caller.StartHalting(simulator::MonotonicMicroseconds() + std::int64_t{moveMs} * 1000, true);
      focuser.Call(move, client::Int32Argument(ms));
      const std::vector<std::int64_t>& callTimes = caller.FinishHalting();
      if (callTimes.empty()) throw BenchFailure("the second apartment called no Halt");
      called = callTimes.front();
    }
    const std::vector<LoggedCall> calls = log.Between(from, log.End());
    const std::int64_t on = MotorOn(calls);
    // With no direction command, on is -1 and this can still find a motor-off, hence the test of
    // both values.
    const std::int64_t off = FirstOffFrom(calls, on);
    if (on < 0 || off < 0) throw BenchFailure("a halted asynchronous move logged no motor run");
    // With the motor on at 1000 and off at 81000, a Halt at 80200 counts as 800 us, while one at
    // 900 or 81500 is skipped.
    if (called <= on || called >= off) continue;  // not while the motor ran
    (ownThread ? latencies.ownThreadUs : latencies.otherApartmentUs)
        .push_back(static_cast<double>(FirstOffFrom(calls, called) - called));
  }
  return latencies;
}

std::vector<double> MeasureHaltLatency(const LateBoundObject& focuser, const CallLogReader& log,
                                       int moves, std::int32_t moveMs, unsigned seed) {
  const DISPID move = focuser.IdOf(L"Move");
  HaltCaller caller(focuser.Object(), seed);
  std::vector<double> latencies;
  for (int i = 0; i < moves; ++i) {
    const std::int32_t ms = i % 2 == 0 ? moveMs : -moveMs;
    const std::uintmax_t from = log.End();
    caller.StartHalting(simulator::MonotonicMicroseconds() + std::int64_t{moveMs} * 1000);
    focuser.Call(move, client::Int32Argument(ms));
    // Must be read before FinishHalting, which may serve one more Halt and so let a later
    // motor-off into the slice.
    const std::int64_t returned = simulator::MonotonicMicroseconds();
    const std::vector<std::int64_t>& callTimes = caller.FinishHalting();
    const std::vector<LoggedCall> calls = log.Between(from, log.End());

    // The move's own motor-off is the last one before Move returned; a Halt's may come later.
    std::int64_t motorOn = -1, moveOff = -1;
    for (const LoggedCall& call : calls) {
      if (motorOn < 0 && (call.entryPoint == "PEXTOR_FocuserForward" ||
                          call.entryPoint == "PEXTOR_FocuserReverse")) {
        motorOn = call.microseconds;
      }
      if (call.entryPoint == "PEXTOR_FocuserOff" && call.microseconds <= returned) {
        moveOff = call.microseconds;
      }
    }
    if (motorOn < 0 || moveOff < 0) throw BenchFailure("a halted move logged no motor run");
    for (const std::int64_t called : callTimes) {
      if (called <= motorOn || called >= moveOff) continue;  // not while the motor ran
      // One move can give several samples, each measured to the next motor-off. There is one to
      // find, as moveOff itself lies after the call.
      latencies.push_back(static_cast<double>(FirstOffFrom(calls, called) - called));
    }
  }
  return latencies;
}

}  // namespace pextor::bench
