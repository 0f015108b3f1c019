/*
 * Joins the monotonic clock's seconds and nanoseconds into whole microseconds, dropping any
 * remainder.
 */
#include <ctime>

#include "simulator/monotonic_clock.h"

namespace pextor::simulator {

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace pextor::simulator
