#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/support/fakes/faults.h"

namespace pextor::test {

// One shared, ordered record of everything done to the outside, one line a call.
using CallLog = std::vector<std::string>;

// What the fakes of one test share, as the one machine they stand for does: the stored
// profile, which calls fail, the record of the calls, and how many fakes are alive (so a
// failed construction can be seen to release what it had made).
struct FakeWorld {
  CallLog log;
  std::map<std::string, std::string> profile;
  Faults faults;
  int alive = 0;

  // The calls made to the controller and the delay only, in order.
  CallLog HardwareCalls() const;
};

// Counts its owner alive in world from construction to destruction.
class AliveCount {
 public:
  explicit AliveCount(FakeWorld& world) : world_(world) { ++world_.alive; }
  ~AliveCount() { --world_.alive; }
  AliveCount(const AliveCount&) = delete;
  AliveCount& operator=(const AliveCount&) = delete;

 private:
  FakeWorld& world_;
};

}  // namespace pextor::test
