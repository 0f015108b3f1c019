#pragma once
#include <cstdint>

namespace pextor::simulator {

// Microseconds of a monotonic clock (arbitrary origin, shared by all processes of a boot).
// The stand-in stamps its log with it, so a program that reads the log times itself with it.
std::int64_t MonotonicMicroseconds();

}  // namespace pextor::simulator
