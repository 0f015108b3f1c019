#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/driver_util.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// The last stop armed in a world. It is kept here, as the stop's own thread keeps a real
// one, so that it can run after the object that armed it is gone.
class ArmedStops {
 public:
  // Runs the last armed stop as its deadline would, unless it has run or was taken back;
  // tells whether it ran.
  bool RunLast();
  // Whether the last armed stop still waits for its deadline.
  bool LastArmed() const;

 private:
  friend class FakeDelay;
  class Stop;
  std::shared_ptr<Stop> last_;
};

// The motor's stop without a clock: ArmStop logs "ArmStop <ms>" (failing as the world's
// faults say) and keeps the stop in stops. A stop's wait runs duringWait (standing for the
// calls the real wait serves while it pumps messages), then fails as the faults say for
// "WaitServingMessages", and otherwise runs the stop, as its deadline would. A stop nobody
// waits for (an asynchronous move's) runs when the test calls ArmedStops::RunLast.
class FakeDelay final : public DriverUtil {
 public:
  FakeDelay(FakeWorld& world, ArmedStops& stops) : world_(world), stops_(stops), alive_(world) {}

  std::function<void()> duringWait;

  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;

 private:
  FakeWorld& world_;
  ArmedStops& stops_;
  AliveCount alive_;
};

}  // namespace pextor::test
