#pragma once
#include <cstdio>

#include "simulator/monotonic_clock.h"

// What the simulator needs from the operating system, one implementation per OS.
namespace pextor::simulator {

// False only when PEXTOR_SIM_PRESENT is "0"; read at each call.
bool ControllerPresent();

// The file named by PEXTOR_SIM_LOG, opened for appending; nullptr when unset or unopenable.
std::FILE* OpenLogFromEnvironment();

}  // namespace pextor::simulator
