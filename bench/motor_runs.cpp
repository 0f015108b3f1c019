/*
 * Turns a slice of logged controller calls into motor timings by matching entry point names, in
 * single passes that take the calls in the order given.
 */
#include "motor_runs.h"

#include <string>

namespace pextor::bench {
namespace {

bool IsDirection(const std::string& entryPoint) {
  return entryPoint == "PEXTOR_FocuserForward" || entryPoint == "PEXTOR_FocuserReverse";
}

bool IsOff(const std::string& entryPoint) { return entryPoint == "PEXTOR_FocuserOff"; }

}  // namespace

std::vector<MotorRun> MotorRuns(const std::vector<LoggedCall>& calls) {
  std::vector<MotorRun> runs;
  std::int64_t start = -1;
  for (const LoggedCall& call : calls) {
    // A negative start means no run is open. A second direction command keeps the first start:
    // forward at 100, reverse at 200 and off at 350 give one run, 100 to 350.
    if (IsDirection(call.entryPoint) && start < 0) start = call.microseconds;
    if (IsOff(call.entryPoint) && start >= 0) {
      runs.push_back({start, call.microseconds});
      start = -1;
    }
  }
  // A run still open when the slice ends is left out.
  return runs;
}

std::int64_t FirstOffFrom(const std::vector<LoggedCall>& calls, std::int64_t microseconds) {
  for (const LoggedCall& call : calls) {
    if (IsOff(call.entryPoint) && call.microseconds >= microseconds) return call.microseconds;
  }
  return -1;
}

}  // namespace pextor::bench
