#include <windows.h>

#include "simulator/monotonic_clock.h"

namespace pextor::simulator {

std::int64_t MonotonicMicroseconds() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  // Split so that counter * 1e6 cannot overflow.
  const LONGLONG seconds = counter.QuadPart / frequency;
  const LONGLONG rest = counter.QuadPart % frequency;
  return seconds * 1'000'000 + rest * 1'000'000 / frequency;
}

}  // namespace pextor::simulator
