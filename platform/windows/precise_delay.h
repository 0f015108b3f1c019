#pragma once
#include <chrono>
#include <cstdint>

#include "platform/driver_util.h"
#include "platform/windows/wake_lateness.h"

namespace pextor {

// Whether this process runs under Wine, whose timing differs from Windows' in two ways that
// matter here: it passes no thread priority on to the host's scheduler and makes every
// change a call to its message server (so a raise would only cost time at the deadline), and
// its sleeps end when the time asked has passed, not at the system timer's next tick.
bool RunsUnderWine();

// UtilDelay that is accurate to well under a millisecond and keeps the calling thread's
// messages flowing while it waits, so calls other apartments queue for an object of this
// thread (a Halt during a Move, an IsMoving) are served. A count of zero or less returns at
// once. A WM_QUIT seen while waiting is posted again for the caller's loop.
//
// Its end is kept free of anything that depends on another process being scheduled in
// time: a message wait's wake-up and every message call go through the system's message
// server, and under load (and always under Wine) those come back late now and then, by
// milliseconds. So the wait has two phases:
//  - serving messages, in waits of at most messageWaitCap, each begun only if it ends before
//    the final phase even when it comes back as late as the message calls of this delay have
//    lately come back (WakeLateness, kept from one delay to the next);
//  - the final wait, at raised thread priority where that counts: a sleep inside this
//    process until spinMargin before the deadline, then a spin on the clock. The spin is kept
//    short, because on a busy machine a thread that spins is soon taken off its core for a
//    while. Calls that come in this stretch are served by the caller's loop or the next wait.
class PreciseDelay {
 public:
  struct Options {
    // Asks for the 1 ms system timer period while waiting (timeBeginPeriod).
    bool fineTimerPeriod = true;
    // How long before the deadline the sleep gives way to spinning on the clock: a timer
    // period and a little on Windows, where a sleep ends on the timer's tick.
    std::chrono::microseconds spinMargin{RunsUnderWine() ? 1000 : 2000};
    // The longest single message wait, so the delay looks at the clock at least this often.
    std::chrono::milliseconds messageWaitCap{1};
    // The message calls' lateness assumed before any is seen, the least and the most assumed.
    std::chrono::microseconds initialLateness{4000};
    std::chrono::microseconds leastLateness{1000};
    std::chrono::microseconds mostLateness{50000};
    // Runs the final wait at the top of the thread's priority class.
    bool raisePriority = !RunsUnderWine();
  };

  PreciseDelay() : PreciseDelay(Options{}) {}
  explicit PreciseDelay(Options options)
      : options_(options),
        lateness_(options.initialLateness.count(), options.leastLateness.count(),
                  options.mostLateness.count(), kMessageLatenessDecay) {}

  void UtilDelay(std::int32_t milliseconds);

  // How late this delay's message calls have lately come back, in microseconds.
  std::int64_t LatenessUs() const { return lateness_.Us(); }

 private:
  // About 1400 message waits of a millisecond (a second and a half of serving) halve it.
  static constexpr double kMessageLatenessDecay = 0.9995;

  void ServeMessagesUntil(std::int64_t until, std::int64_t frequency);

  Options options_;
  WakeLateness lateness_;
};

}  // namespace pextor
