#include "tests/support/fakes/fake_delay.h"

#include <string>

namespace pextor::test {

void FakeDelay::UtilDelay(std::int32_t milliseconds) {
  world_.log.push_back("UtilDelay " + std::to_string(milliseconds));
  if (duringWait) duringWait();
  world_.faults.RaiseFor(kDriverUtilCalls, "UtilDelay");
}

}  // namespace pextor::test
