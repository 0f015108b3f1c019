#pragma once
#include <cstdio>

#include "simulator/monotonic_clock.h"

// What the simulator needs from the operating system, one implementation per OS.
namespace pextor::simulator {

// False only when PEXTOR_SIM_PRESENT is "0"; read at each call.
bool ControllerPresent();

// The file named by PEXTOR_SIM_LOG, opened for appending; nullptr when unset or unopenable.
std::FILE* OpenLogFromEnvironment();

// Runs call(context) and returns its result: on the calling thread, or, when
// PEXTOR_SIM_WINDOW is "1" (read at the first call), on the thread that made the first call:
// a call from another thread is sent to a hidden window of that thread and waits until the
// thread serves it, as libraries that drive their device from one window do. For the tests
// of a client whose thread is busy when the driver's stop calls.
int RunOnCallsThread(int (*call)(void*), void* context);

}  // namespace pextor::simulator
