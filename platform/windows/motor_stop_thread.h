#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/driver_util.h"

namespace pextor {

// Whether this process runs under Wine, whose timing differs from Windows' in two ways that
// matter here: it passes no thread priority on to the host's scheduler and makes every
// change a call to its message server (so a raise would only cost time), and its sleeps end
// when the time asked has passed, not at the system timer's next tick.
bool RunsUnderWine();

// What keeps the component loaded while a stop is armed (its count behind DllCanUnloadNow):
// acquire when a stop is armed, release once it has run or was taken back. Either may be
// null. Called from any thread, never under a lock of the caller's.
struct ComponentHold {
  void (*acquire)() noexcept = nullptr;
  void (*release)() noexcept = nullptr;
};

// The motor's stop on a thread of the driver's own, one per process, shared by every
// utility object: started by the first utility object (a Focuser's, at its creation) and
// ended once no utility object is left and nothing is armed. Arming a stop starts nothing and
// loads nothing: the thread, its module reference and its timer are there before any motor
// runs, so no loader lock held by another thread (a library whose DllMain runs long) and no
// thread start can hold the first stop of a process past its deadline.
//
// A thread rather than a thread-pool timer: the pool's threads are the process's, run the
// client's work items too and cannot be raised for good; the stop's final wait spins on the
// clock at THREAD_PRIORITY_TIME_CRITICAL (on Windows), which belongs on a thread that does
// nothing else.
//
// The thread sleeps until a margin before the earliest deadline, then spins on the
// QueryPerformanceCounter clock and runs the stop at its deadline. The sleep, on Windows, is
// a high-resolution waitable timer (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION), whose wake does
// not depend on the system timer period (which Windows 11 does not grant a process whose
// windows are minimized or hidden); where there is none, a condition variable's timed wait
// with the 1 ms timer period asked for while a stop is armed. Under Wine, which accepts the
// flag but gives an ordinary timer of its server, the condition variable (a wait inside the
// process) wakes sooner and costs an arming no call to the server. Either way the margin
// follows the lateness of the thread's recent wakes (early_wake.h): the spin is short while
// wakes come in time and longer after late ones. Measured figures: docs/timing.md.
//
// On Windows the thread runs at THREAD_PRIORITY_TIME_CRITICAL, so it wakes and spins ahead of
// the computer's normal-priority work; under Wine, which passes no priority on to Linux and
// makes each change a call to its server, it is left alone.
//
// The thread holds a reference to the module its code is in (the component), given back by
// FreeLibraryAndExitThread as it ends, so the code cannot be unloaded under it and nothing
// ever waits for it in DllMain; each armed stop holds the component through the
// ComponentHold until it has run.
//
// A stop's one transition from armed decides: to running at the deadline (the thread) or to
// taken back (TakeBack), never both, so a stop runs at most once and never after TakeBack
// said true. An armed stop the caller lets go still runs: the thread keeps it, and with it
// what the stop's function holds, until it has run. The function is destroyed on the thread
// that ran it, or on the one that took it back.
class MotorStopThread final : public DriverUtil {
 public:
  enum class Sleep {
    Best,                 // the timer on Windows where there is one, else the condition variable
    ConditionVariable,    // a timed wait with the 1 ms timer period
    HighResolutionTimer,  // the timer wherever the system accepts the flag (else as Best)
  };
  struct Options {
    // The shortest and longest time before a deadline that the sleep gives way to spinning
    // on the clock; between them, what the recent wakes' lateness asks for. On Windows the
    // spin runs at the top priority and may be as long as the default timer tick; under Wine
    // no priority protects it, and the longer it is, the more often another task takes its
    // core (docs/timing.md).
    std::chrono::microseconds spinMargin{1000};
    std::chrono::microseconds longestSpin{RunsUnderWine() ? 2000 : 25000};
    Sleep sleep = Sleep::Best;
  };

  // Blocks until the process's stop thread runs, serving only messages sent to this thread
  // (its start waits for the loader lock, which another thread may hold for long). The
  // options of the object that starts the thread hold for the thread's life. Fails when the
  // thread cannot start.
  explicit MotorStopThread(ComponentHold hold = {}) : MotorStopThread(hold, Options{}) {}
  MotorStopThread(ComponentHold hold, Options options);
  // Never waits for the thread: it ends by itself once it has nothing left to do.
  ~MotorStopThread() override;
  MotorStopThread(const MotorStopThread&) = delete;
  MotorStopThread& operator=(const MotorStopThread&) = delete;

  // Never blocks beyond the thread's short lock. Fails (arming nothing) when milliseconds is
  // not positive.
  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;
  std::shared_ptr<Signal> MakeSignal() override;

  // The id of the process's stop thread while it runs, else 0.
  static unsigned long ThreadId() noexcept;
  // Whether the running thread sleeps on a high-resolution waitable timer.
  static bool SleepsOnTimer() noexcept;

 private:
  ComponentHold hold_;
};

}  // namespace pextor
