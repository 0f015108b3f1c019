#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/driver_util.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// A delay that returns at once: logs "UtilDelay <ms>", runs duringWait (standing for the
// calls the real delay serves while it pumps messages), then fails as the world's faults say.
class FakeDelay final : public DriverUtil {
 public:
  explicit FakeDelay(FakeWorld& world) : world_(world), alive_(world) {}

  std::function<void()> duringWait;

  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;

 private:
  FakeWorld& world_;
  AliveCount alive_;
};

}  // namespace pextor::test
