#pragma once
#include <cstdint>
#include <cstdio>

// What the simulator needs from the operating system, one implementation per OS.
namespace pextor::simulator {

// Microseconds of a monotonic clock (arbitrary origin, shared by all processes of a boot).
std::int64_t MonotonicMicroseconds();

// False only when PEXTOR_SIM_PRESENT is "0"; read at each call.
bool ControllerPresent();

// The file named by PEXTOR_SIM_LOG, opened for appending; nullptr when unset or unopenable.
std::FILE* OpenLogFromEnvironment();

}  // namespace pextor::simulator
