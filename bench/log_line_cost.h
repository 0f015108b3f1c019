#pragma once
#include "motor_runs.h"
#include "stand_in_controller.h"

namespace pextor::bench {

// What one logged call of the stand-in costs, in microseconds: the median gap between the
// lines of back-to-back motor-off calls. Every motor run measured from the log includes one
// such cost (the direction command's line is written after its time is taken), the
// baseline's as much as the driver's.
double LogLineCostUs(const StandInController& controller, const CallLogReader& log, int calls);

}  // namespace pextor::bench
