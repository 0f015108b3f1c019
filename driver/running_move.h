#pragma once
#include <atomic>
#include <memory>

#include "driver/motor_gate.h"
#include "platform/controller.h"

namespace pextor {

// An asynchronous move: the motor runs and its stop is armed. What the stop needs is held
// here, shared by the object that started the move and the stop's thread, so that the move
// ends on time, neither early nor never, even when the object is released first.
//
// It is finished exactly once: by the stop at its deadline, or by whoever took the stop back
// before it began (a Halt, a disconnect, a failure while starting).
class RunningMove {
 public:
  RunningMove(std::shared_ptr<Controller> controller, MotorGate::Pass pass,
              bool ledSignals) noexcept
      : controller_(std::move(controller)), pass_(std::move(pass)), ledSignals_(ledSignals) {}
  RunningMove(const RunningMove&) = delete;
  RunningMove& operator=(const RunningMove&) = delete;

  bool Moving() const noexcept { return moving_.load(std::memory_order_acquire); }

  // Motor off (when switchOff), LED red when the LED signals, then End, however the calls
  // end. Raises the first call's failure.
  void Finish(bool switchOff);
  // The gate is free and the move over, with no call: for a disconnect, whose own calls
  // switch the motor off and the LED red.
  void End() noexcept;

  // The stop at the deadline, on the stop's thread, where no one would see a failure.
  void FinishAtDeadline() noexcept;

 private:
  std::shared_ptr<Controller> controller_;
  MotorGate::Pass pass_;
  bool ledSignals_;
  std::atomic<bool> moving_{true};
};

}  // namespace pextor
