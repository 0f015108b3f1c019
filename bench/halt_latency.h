#pragma once
#include <cstdint>
#include <vector>

#include "client/late_bound_object.h"
#include "motor_runs.h"

namespace pextor::bench {

using client::LateBoundObject;

// Moves of moveMs, alternately out and in; while each runs, a second apartment calls Halt
// at random moments. Returns, for every Halt called while the motor ran, the time from the
// call to the motor-off line that followed it, in microseconds.
std::vector<double> MeasureHaltLatency(const LateBoundObject& focuser, const CallLogReader& log,
                                       int moves, std::int32_t moveMs, unsigned seed);

}  // namespace pextor::bench
