#pragma once
#include <chrono>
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
  ArmedStops() = default;
  // A stop left armed lets go of its function (and the run it holds), as the process's end
  // would.
  ~ArmedStops();
  ArmedStops(const ArmedStops&) = delete;
  ArmedStops& operator=(const ArmedStops&) = delete;
  // Runs the last armed stop as its deadline would, unless it has run or was taken back;
  // tells whether it ran.
  bool RunLast();
  // Whether the last armed stop still waits for its deadline.
  bool LastArmed() const;

  // What every stop answers for its run so far.
  std::chrono::microseconds sinceArmed{0};

 private:
  friend class FakeDelay;
  class Stop;
  std::shared_ptr<Stop> last_;
};

// The motor's stop without a clock: ArmStop logs "ArmStop <ms>" (failing as the world's
// faults say) and keeps the stop in stops. A wait on a signal runs duringWait (standing for
// the calls the real wait serves while it pumps messages), then fails as the faults say for
// "WaitServingMessages", and otherwise, while the signal is not set, runs the last armed
// stop, as its deadline would; a wait that nothing could end fails the test. A stop nobody
// waits for (an asynchronous move's) runs when the test calls ArmedStops::RunLast.
class FakeDelay final : public DriverUtil {
 public:
  FakeDelay(FakeWorld& world, ArmedStops& stops) : world_(world), stops_(stops), alive_(world) {}

 private:
  // Shared with the signals made, which may outlive the utility; read when a wait begins.
  std::shared_ptr<std::function<void()>> duringWait_ = std::make_shared<std::function<void()>>();

 public:
  std::function<void()>& duringWait = *duringWait_;

  std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                     std::function<void()> stop) override;
  std::shared_ptr<Signal> MakeSignal() override;

 private:
  FakeWorld& world_;
  ArmedStops& stops_;
  AliveCount alive_;
};

}  // namespace pextor::test
