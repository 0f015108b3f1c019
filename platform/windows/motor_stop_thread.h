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
// utility object: started when a stop is armed and no thread runs, ended as soon as nothing
// is armed and no utility object is left. It stays while objects do because starting a
// thread takes time, from the deadline of the move that starts it: measured under Wine, up
// to 1.4 ms idle and 3.7 ms with every core busy, by which a move of a few milliseconds
// would run too long.
//
// A thread rather than a thread-pool timer: the pool's threads are the process's, run the
// client's work items too and cannot be raised for good; the stop's final wait spins on the
// clock at THREAD_PRIORITY_TIME_CRITICAL (on Windows), which belongs on a thread that does
// nothing else. And the pool's timers end on the system timer's tick.
//
// The thread sleeps on a condition variable (woken inside the process: under Wine no call to
// its server) until spinMargin before the earliest deadline, then spins on the
// QueryPerformanceCounter clock and runs the stop at its deadline. While a stop is armed it
// asks for the 1 ms system timer period, without which a timed wait on Windows ends on the
// default 15.6 ms tick. On Windows the thread runs at THREAD_PRIORITY_TIME_CRITICAL, so it
// wakes and spins ahead of the computer's normal-priority work; under Wine, which passes no
// priority on to Linux and makes each change a call to its server, it is left alone.
//
// The thread holds a reference to the module its code is in (the component), given back by
// FreeLibraryAndExitThread as it ends, so the code cannot be unloaded under it and nothing
// ever waits for it in DllMain; each armed stop holds the component through the
// ComponentHold until it has run.
//
// A stop's one transition from armed decides: to running at the deadline (the thread) or to
// taken back (Cancel), never both, so a stop runs at most once and never after Cancel said
// true. An armed stop the caller lets go still runs: the thread keeps it, and with it what
// the stop's function holds, until it has run. The function is destroyed on the thread.
class MotorStopThread final : public DriverUtil {
 public:
  struct Options {
    // How long before the deadline the sleep gives way to spinning on the clock: a timer
    // period and a little on Windows, where a sleep ends on the timer's tick.
    std::chrono::microseconds spinMargin{RunsUnderWine() ? 1000 : 2000};
  };

  explicit MotorStopThread(ComponentHold hold = {}) : MotorStopThread(hold, Options{}) {}
  MotorStopThread(ComponentHold hold, Options options);
  // Never waits for the thread: it ends by itself once it has nothing left to do.
  ~MotorStopThread() override;
  MotorStopThread(const MotorStopThread&) = delete;
  MotorStopThread& operator=(const MotorStopThread&) = delete;

  // Fails (arming nothing) when milliseconds is not positive or the thread cannot start.
  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;
  std::shared_ptr<Signal> MakeSignal() override;

  // The id of the process's stop thread while it runs, else 0.
  static unsigned long ThreadId() noexcept;

 private:
  ComponentHold hold_;
  Options options_;
};

}  // namespace pextor
