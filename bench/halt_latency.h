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

// Asynchronous moves of moveMs (the option "AsynchronousMove" on for their time), each
// halted once at a random moment 20 to 120 ms into it: from the object's own thread (which
// waits in a plain Sleep meanwhile) or from a second apartment (while the object's thread
// serves its messages). Returns the time from each Halt call to its motor-off line, in
// microseconds.
struct AsynchronousHaltLatencies {
  std::vector<double> ownThreadUs;
  std::vector<double> otherApartmentUs;
};
AsynchronousHaltLatencies MeasureAsynchronousHaltLatency(const LateBoundObject& focuser,
                                                         const CallLogReader& log, int moves,
                                                         std::int32_t moveMs, unsigned seed);

}  // namespace pextor::bench
