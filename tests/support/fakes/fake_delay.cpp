#include "tests/support/fakes/fake_delay.h"

#include <string>
#include <utility>

namespace pextor::test {

class FakeDelay::Stop final : public MotorStop {
 public:
  Stop(FakeDelay& owner, std::function<void()> stop) : owner_(owner), stop_(std::move(stop)) {}

  void WaitServingMessages() override {
    if (owner_.duringWait) owner_.duringWait();
    owner_.world_.faults.RaiseFor(kDriverUtilCalls, "WaitServingMessages");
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
  FakeDelay& owner_;
  std::function<void()> stop_;
  State state_ = State::Armed;
};

std::shared_ptr<MotorStop> FakeDelay::ArmStop(std::int32_t milliseconds,
                                              std::function<void()> stop) {
  world_.faults.RaiseFor(kDriverUtilCalls, "ArmStop");
  world_.log.push_back("ArmStop " + std::to_string(milliseconds));
  last_ = std::make_shared<Stop>(*this, std::move(stop));
  return last_;
}

bool FakeDelay::RunArmedStop() { return last_ && last_->Run(); }
bool FakeDelay::StopArmed() const { return last_ && last_->Armed(); }

}  // namespace pextor::test
