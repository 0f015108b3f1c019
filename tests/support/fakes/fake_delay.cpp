/*
 * Replaces the clock by a small state machine: a stop begins Armed and ends as Ran or Cancelled.
 * ArmStop puts each new stop in the shared ArmedStops, and a signal made by the same FakeDelay
 * runs that stop itself when it is waited on unset. The wait succeeds only if the signal is set by
 * the time the stop's function has returned.
 */
#include "tests/support/fakes/fake_delay.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace pextor::test {

class ArmedStops::Stop final : public MotorStop {
 public:
  Stop(ArmedStops& stops, std::function<void()> stop) : stops_(stops), stop_(std::move(stop)) {}

  // Fails only once the function has started; taking back a cancelled stop succeeds again.
  bool TakeBack() noexcept override {
    if (state_ == State::Ran) return false;
    state_ = State::Cancelled;
    stop_ = nullptr;
    return true;
  }

  std::chrono::microseconds SinceArmed() const noexcept override { return stops_.sinceArmed; }

  bool Run() {
    if (state_ != State::Armed) return false;
    // Set before the call, so a TakeBack or RunLast made from inside the function finds the stop
    // already run.
    state_ = State::Ran;
    // Let go of the function as the real thread does once it has run.
    const std::function<void()> stop = std::move(stop_);
    stop();
    return true;
  }

  bool Armed() const { return state_ == State::Armed; }

 private:
  enum class State { Armed, Ran, Cancelled };
  ArmedStops& stops_;
  std::function<void()> stop_;
  State state_ = State::Armed;
};

namespace {

class FakeSignal final : public Signal {
 public:
  FakeSignal(FakeWorld& world, ArmedStops& stops, std::shared_ptr<std::function<void()>> duringWait)
      : world_(world), stops_(stops), duringWait_(std::move(duringWait)) {}

  void Set() noexcept override { set_ = true; }
  bool IsSet() const noexcept override { return set_; }

  void WaitServingMessages() override {
    if (*duringWait_) (*duringWait_)();
    world_.faults.RaiseFor(kDriverUtilCalls, "WaitServingMessages");
    // duringWait may have set the signal already, and then the armed stop is left alone.
    if (!set_) stops_.RunLast();
    if (!set_) throw std::logic_error("a wait on a signal that nothing sets");
  }

 private:
  FakeWorld& world_;
  ArmedStops& stops_;
  std::shared_ptr<std::function<void()>> duringWait_;
  bool set_ = false;
};

}  // namespace

ArmedStops::~ArmedStops() {
  if (last_) last_->TakeBack();
}

bool ArmedStops::RunLast() { return last_ && last_->Run(); }
bool ArmedStops::LastArmed() const { return last_ && last_->Armed(); }

std::shared_ptr<MotorStop> FakeDelay::ArmStop(std::int32_t milliseconds,
                                              std::function<void()> stop) {
  world_.faults.RaiseFor(kDriverUtilCalls, "ArmStop");
  world_.log.push_back("ArmStop " + std::to_string(milliseconds));
  // An earlier stop is dropped here, not cancelled: RunLast no longer reaches it, but whoever
  // holds it can still take it back.
  stops_.last_ = std::make_shared<ArmedStops::Stop>(stops_, std::move(stop));
  return stops_.last_;
}

std::shared_ptr<Signal> FakeDelay::MakeSignal() {
  return std::make_shared<FakeSignal>(world_, stops_, duringWait_);
}

}  // namespace pextor::test
