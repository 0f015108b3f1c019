#pragma once
#include <chrono>
#include <cstdint>

#include "platform/driver_util.h"

namespace pextor {

// UtilDelay that is accurate to well under a millisecond and keeps the calling thread's
// messages flowing while it waits, so calls other apartments queue for an object of this
// thread (a Halt during a Move, an IsMoving) are served. A count of zero or less returns at
// once. A WM_QUIT seen while waiting is posted again before returning, for the caller's loop.
class PreciseDelay : public DriverUtil {
 public:
  struct Options {
    // Asks for the 1 ms system timer period while waiting (timeBeginPeriod).
    bool fineTimerPeriod = true;
    // How long before the deadline the message wait gives way to spinning on the clock.
    std::chrono::microseconds spinMargin{2000};
  };

  PreciseDelay() = default;
  explicit PreciseDelay(Options options) : options_(options) {}

  void UtilDelay(std::int32_t milliseconds) override;

 private:
  Options options_;
};

}  // namespace pextor
