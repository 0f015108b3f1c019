#include "tests/support/fakes/fake_delay.h"

#include <string>
#include <utility>

namespace pextor::test {

namespace {

// Runs the stop when waited for, after what the wait serves.
class FakeStop final : public MotorStop {
 public:
  FakeStop(FakeWorld& world, std::function<void()> during, std::function<void()> stop)
      : world_(world), during_(std::move(during)), stop_(std::move(stop)) {}
  void WaitServingMessages() override {
    if (during_) during_();
    world_.faults.RaiseFor(kDriverUtilCalls, "UtilDelay");
    if (stop_) std::exchange(stop_, nullptr)();
  }
  bool Cancel() noexcept override {
    const bool armed = static_cast<bool>(stop_);
    stop_ = nullptr;
    return armed;
  }

 private:
  FakeWorld& world_;
  std::function<void()> during_;
  std::function<void()> stop_;
};

}  // namespace

std::shared_ptr<MotorStop> FakeDelay::ArmStop(std::int32_t milliseconds,
                                              std::function<void()> stop) {
  world_.log.push_back("UtilDelay " + std::to_string(milliseconds));
  return std::make_shared<FakeStop>(world_, duringWait, std::move(stop));
}

}  // namespace pextor::test
