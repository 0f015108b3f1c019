#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pextor::test {

struct LogLine {
  std::int64_t microseconds = 0;
  std::string entryPoint;
  std::string argument;  // empty when the call had none
};

// The simulator's call log of this test process. The simulator reads PEXTOR_SIM_LOG once
// per process, so there is one log for the whole binary, set before the first call; a test
// marks where it starts and reads only the lines written after the mark.
class SimulatorLog {
 public:
  // Sets PEXTOR_SIM_LOG (first use only) and marks the log's current end.
  SimulatorLog();

  // The lines written since the mark (or since the last Take), parsed.
  std::vector<LogLine> Take();

 private:
  std::uintmax_t position_ = 0;
};

}  // namespace pextor::test
