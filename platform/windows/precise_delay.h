#pragma once
#include <chrono>
#include <cstdint>

#include "platform/driver_util.h"

namespace pextor {

// UtilDelay that is accurate to well under a millisecond and keeps the calling thread's
// messages flowing while it waits, so calls other apartments queue for an object of this
// thread (a Halt during a Move, an IsMoving) are served. A count of zero or less returns at
// once. A WM_QUIT seen while waiting is posted again for the caller's loop.
//
// Its end is kept free of anything that depends on another process being scheduled in
// time: a message wait's wake-up and every message call go through the system's message
// server, and under load (and always under Wine) those are now and then late by
// milliseconds. So messages are served until pumpMargin before the deadline; the rest is a
// sleep inside this process until spinMargin before it, then a spin on the clock. Calls that
// come in that last stretch are served by the caller's loop or the next wait.
class PreciseDelay : public DriverUtil {
 public:
  struct Options {
    // Asks for the 1 ms system timer period while waiting (timeBeginPeriod).
    bool fineTimerPeriod = true;
    // How long before the deadline the sleep gives way to spinning on the clock.
    std::chrono::microseconds spinMargin{2000};
    // How long before the deadline the last messages are served. A delay no longer than this
    // serves none.
    std::chrono::microseconds pumpMargin{6000};
  };

  PreciseDelay() = default;
  explicit PreciseDelay(Options options) : options_(options) {}

  void UtilDelay(std::int32_t milliseconds) override;

 private:
  Options options_;
};

}  // namespace pextor
