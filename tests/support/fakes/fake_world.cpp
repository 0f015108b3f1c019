/*
 * Filters the world's shared log down to its hardware lines, told by how they begin.
 */
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

CallLog FakeWorld::HardwareCalls() const {
  CallLog calls;
  for (const std::string& line : log) {
    if (line.rfind("PEXTOR_", 0) == 0 || line.rfind("ArmStop", 0) == 0) calls.push_back(line);
  }
  return calls;
}

}  // namespace pextor::test
