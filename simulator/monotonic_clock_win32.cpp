#include <windows.h>

#include "simulator/monotonic_clock.h"

namespace pextor::simulator {
namespace {

LONGLONG CounterFrequency() {
  LARGE_INTEGER value;
  ::QueryPerformanceFrequency(&value);
  return value.QuadPart;
}

// Taken when the module loads, not in a function-local static: the guard of such a static
// makes the statically linked C++ runtime create a semaphore that it never closes, one more
// handle lost at every load and unload of the library.
const LONGLONG frequency = CounterFrequency();

}  // namespace

std::int64_t MonotonicMicroseconds() {
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  // Split so that counter * 1e6 cannot overflow.
  const LONGLONG seconds = counter.QuadPart / frequency;
  const LONGLONG rest = counter.QuadPart % frequency;
  return seconds * 1'000'000 + rest * 1'000'000 / frequency;
}

}  // namespace pextor::simulator
