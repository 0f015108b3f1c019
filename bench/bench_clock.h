#pragma once
#include <cstdint>

namespace pextor::bench {

// Microseconds of QueryPerformanceCounter, reckoned exactly as the stand-in controller library
// stamps its log lines, so a time taken here and a logged call compare directly.
std::int64_t MonotonicMicroseconds();

}  // namespace pextor::bench
