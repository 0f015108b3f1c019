#pragma once
#include <cstdint>
#include <vector>

#include "simulator/call_log_reader.h"

namespace pextor::test {

// The stand-in's call log of this test process. The stand-in reads PEXTOR_SIM_LOG once
// per process, so there is one log for the whole binary, set before the first call; a test
// marks where it starts and reads only the lines written after the mark.
class SimulatorLog {
 public:
  // Sets PEXTOR_SIM_LOG (first use only) and marks the log's current end.
  SimulatorLog();

  // The calls logged since the mark (or since the last Take).
  std::vector<simulator::LoggedCall> Take();

 private:
  std::uintmax_t position_ = 0;
};

}  // namespace pextor::test
