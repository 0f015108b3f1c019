#pragma once
#include <cstdint>
#include <vector>

#include "simulator/call_log_reader.h"

namespace pextor::bench {

using simulator::CallLogReader;
using simulator::LoggedCall;

// The motor's runs in a slice: each direction command paired with the first motor-off after it.
struct MotorRun {
  std::int64_t startMicroseconds = 0;
  std::int64_t offMicroseconds = 0;
};
std::vector<MotorRun> MotorRuns(const std::vector<LoggedCall>& calls);

// The time of the first motor-off logged at or after the given time; -1 when there is none.
std::int64_t FirstOffFrom(const std::vector<LoggedCall>& calls, std::int64_t microseconds);

}  // namespace pextor::bench
