#pragma once
// One move's motor run as the stand-in logged it: from the direction command to the next
// call that switches the motor off (PEXTOR_FocuserOff, or PEXTOR_Reset, which does so too).
// The client's clock (simulator::MonotonicMicroseconds) is the log's, so a time the client
// takes compares directly with a logged call's.
#include <windows.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/call_log_reader.h"

namespace pextor::test {

struct MotorRun {
  int directions = 0;         // direction commands in the slice
  std::int64_t startUs = -1;  // the first one; -1 when there is none
  std::int64_t offUs = -1;    // the first motor-off after it; -1 when there is none
  std::string offBy;          // the entry point that switched it off
  std::int64_t RanUs() const { return offUs - startUs; }
  bool Complete() const { return startUs >= 0 && offUs >= 0; }
};

MotorRun FirstMotorRun(const std::vector<simulator::LoggedCall>& calls);

// How often an entry point was called in the slice.
int CallsTo(const std::vector<simulator::LoggedCall>& calls, std::string_view entryPoint);

// Prints "<what>: motor ran <ms> ms of <asked>" and checks, at the caller's place: one
// direction command, switched off, and a run of at least askedMs and at most askedMs plus
// toleranceUs.
void CheckMotorRan(const MotorRun& run, LONG askedMs, std::int64_t toleranceUs, const char* what,
                   std::source_location where = std::source_location::current());

}  // namespace pextor::test
