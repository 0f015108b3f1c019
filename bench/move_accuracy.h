#pragma once
#include <cstdint>
#include <vector>

#include "busy_client.h"
#include "client/late_bound_object.h"
#include "motor_runs.h"
#include "stand_in_controller.h"

namespace pextor::bench {

using client::LateBoundObject;

// One planned move: the motor's run as logged minus the time asked, for the driver's Move,
// for a plain Sleep of the same length between the same two controller calls, and for a
// busy wait on the clock there (the best any delay can do, measured the same way).
struct MoveSample {
  std::int32_t requestedMs = 0;
  double driverErrorUs = 0;
  double sleepErrorUs = 0;
  double floorErrorUs = 0;
};

// count moves of 1 to 1000 ms, log-uniform, either direction; the ends of the range always in.
std::vector<std::int32_t> MovePlan(int count, unsigned seed);

// Each planned move through the driver, as the Sleep baseline and as the busy wait, one
// right after the other so all three see the machine in the same state: first the busy wait,
// then the driver and the Sleep, in turns. With a busy client, it is told of each of the
// driver's moves.
std::vector<MoveSample> MeasureMoves(const LateBoundObject& focuser,
                                     const StandInController& controller, const CallLogReader& log,
                                     const std::vector<std::int32_t>& plan,
                                     BusyClient* busy = nullptr);

}  // namespace pextor::bench
