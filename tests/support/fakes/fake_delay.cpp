#include "tests/support/fakes/fake_delay.h"

#include <string>
#include <utility>

namespace pextor::test {

class ArmedStops::Stop final : public MotorStop {
 public:
  Stop(FakeWorld& world, std::function<void()> duringWait, std::function<void()> stop)
      : world_(world), duringWait_(std::move(duringWait)), stop_(std::move(stop)) {}

  void WaitServingMessages() override {
    if (duringWait_) duringWait_();
    world_.faults.RaiseFor(kDriverUtilCalls, "WaitServingMessages");
    Run();
  }

  bool Cancel() noexcept override {
    if (state_ != State::Armed) return false;
    state_ = State::Cancelled;
    return true;
  }

  bool Run() {
    if (state_ != State::Armed) return false;
    state_ = State::Ran;
    stop_();
    return true;
  }

  bool Armed() const { return state_ == State::Armed; }

 private:
  enum class State { Armed, Ran, Cancelled };
  FakeWorld& world_;
  std::function<void()> duringWait_;
  std::function<void()> stop_;
  State state_ = State::Armed;
};

bool ArmedStops::RunLast() { return last_ && last_->Run(); }
bool ArmedStops::LastArmed() const { return last_ && last_->Armed(); }

std::shared_ptr<MotorStop> FakeDelay::ArmStop(std::int32_t milliseconds,
                                              std::function<void()> stop) {
  world_.faults.RaiseFor(kDriverUtilCalls, "ArmStop");
  world_.log.push_back("ArmStop " + std::to_string(milliseconds));
  stops_.last_ = std::make_shared<ArmedStops::Stop>(world_, duringWait, std::move(stop));
  return stops_.last_;
}

}  // namespace pextor::test
