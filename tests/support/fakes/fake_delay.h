#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/driver_util.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// The motor's stop without a clock: ArmStop logs "ArmStop <ms>" (failing as the world's
// faults say) and keeps the stop. A stop's wait runs duringWait (standing for the calls the
// real wait serves while it pumps messages), then fails as the faults say for
// "WaitServingMessages", and otherwise runs the stop, as its deadline would. A stop nobody
// waits for (an asynchronous move's) runs when the test calls RunArmedStop.
class FakeDelay final : public DriverUtil {
 public:
  explicit FakeDelay(FakeWorld& world) : world_(world), alive_(world) {}

  std::function<void()> duringWait;

  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;

  // Runs the last armed stop as its deadline would, unless it has run or was taken back;
  // tells whether it ran.
  bool RunArmedStop();
  // Whether the last armed stop is still waiting for its deadline.
  bool StopArmed() const;

 private:
  class Stop;

  FakeWorld& world_;
  AliveCount alive_;
  std::shared_ptr<Stop> last_;
};

}  // namespace pextor::test
