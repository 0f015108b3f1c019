#include "driver/motor_run.h"

#include <exception>
#include <string>
#include <utility>

#include "driver/position_run.h"
#include "driver/switch_off.h"

namespace pextor {

namespace {
constexpr std::string_view kOffFailedCall = "motor off: a failed call";
constexpr std::string_view kOffHalt = "motor off: Halt";
}  // namespace

MotorRun::MotorRun(std::shared_ptr<Controller> controller, MotorGate& gate, MotorGate::Pass pass,
                   const Plan& plan, std::shared_ptr<Signal> stopped, std::shared_ptr<Signal> ended)
    : controller_(std::move(controller)),
      gate_(gate),
      pass_(std::move(pass)),
      plan_(plan),
      deadlineRemark_("motor off: the stop at the deadline of Move(" +
                      std::to_string(plan.position) + ")"),
      stopped_(std::move(stopped)),
      ended_(std::move(ended)),
      holders_(plan.asynchronous ? 1 : 2) {}

std::shared_ptr<MotorRun> MotorRun::Start(std::shared_ptr<Controller> controller, DriverUtil& util,
                                          MotorGate& gate, MotorGate::Pass pass, const Plan& plan) {
  std::shared_ptr<MotorRun> run(
      new MotorRun(controller, gate, std::move(pass), plan, util.MakeSignal(), util.MakeSignal()));
  gate.Started(run);
  try {
    if (plan.ledSignals) controller->PEXTOR_LEDGreen();
    if (plan.forward) {
      controller->PEXTOR_FocuserForward();
    } else {
      controller->PEXTOR_FocuserReverse();
    }
    run->stop_ = util.ArmStop(plan.durationMs, [run]() noexcept { run->StopAtDeadline(); });
  } catch (...) {
    // Nothing is armed: the motor, if it runs, is switched off here, and the run is over.
    if (run->BeginEnding()) {
      run->ranUs_ = 0;
      try {
        SwitchOff(*controller, plan.ledSignals, kOffFailedCall);
      } catch (...) {
        // The first failure is the one the client must see.
      }
    }
    run->stopLetGo_ = true;
    run->LetGo();
    if (!plan.asynchronous) run->LetGo();
    throw;
  }
  run->armed_.store(true, std::memory_order_seq_cst);
  controller->Remark("stop armed: " + std::to_string(plan.durationMs) + " ms");
  // A Halt from another thread between the direction command and the arming ended the run
  // without a stop to take back: take it back now.
  if (run->ending_.load(std::memory_order_seq_cst) && run->plan_.asynchronous) run->TakeBackStop();
  return run;
}

std::chrono::microseconds MotorRun::RunSoFar() const noexcept {
  const std::int64_t off = offUs_.load(std::memory_order_acquire);
  std::int64_t ran = ranUs_.load(std::memory_order_acquire);
  if (ran < 0) ran = armed_.load(std::memory_order_acquire) ? stop_->SinceArmed().count() : 0;
  return std::chrono::microseconds(off >= 0 && off < ran ? off : ran);
}

void MotorRun::MotorSwitchedOff() noexcept {
  if (ending_.load(std::memory_order_acquire)) return;
  std::int64_t none = -1;
  offUs_.compare_exchange_strong(
      none, armed_.load(std::memory_order_seq_cst) ? stop_->SinceArmed().count() : 0,
      std::memory_order_acq_rel);
}

void MotorRun::NoteRunUntilNow() noexcept {
  ranUs_.store(armed_.load(std::memory_order_seq_cst) ? stop_->SinceArmed().count() : 0,
               std::memory_order_release);
}

bool MotorRun::TakeBackStop() noexcept {
  if (!armed_.load(std::memory_order_seq_cst)) return false;
  if (!stop_->TakeBack()) return false;
  if (!stopLetGo_.exchange(true, std::memory_order_acq_rel)) LetGo();
  return true;
}

void MotorRun::StopAtDeadline() noexcept {
  if (BeginEnding()) {
    ranUs_.store(std::int64_t{plan_.durationMs} * 1000, std::memory_order_release);
    if (plan_.asynchronous) {
      try {
        SwitchOff(*controller_, plan_.ledSignals, deadlineRemark_);
      } catch (...) {
        // Entry points were made sure of before the motor started; a library that fails
        // here has nobody to tell on the stop's thread.
      }
    } else {
      try {
        controller_->PEXTOR_FocuserOff();
        controller_->Remark(deadlineRemark_);
      } catch (...) {
        stopFailure_ = std::current_exception();  // the waiting Move raises it
      }
    }
  }
  // Its side first: the Move that wakes must find itself the run's last holder, so that
  // IsMoving reads False once that Move has returned.
  if (!stopLetGo_.exchange(true, std::memory_order_acq_rel)) LetGo();
  stopped_->Set();
}

void MotorRun::WaitToEnd() {
  std::exception_ptr first;
  try {
    stopped_->WaitServingMessages();
  } catch (...) {
    first = std::current_exception();
    if (TakeBackStop() && BeginEnding()) {
      // Nobody has switched the motor off: a motor must never be left running by an error.
      NoteRunUntilNow();
      try {
        SwitchOff(*controller_, plan_.ledSignals, kOffFailedCall);
      } catch (...) {
      }
      LetGo();
      std::rethrow_exception(first);
    }
    // The stop has begun: it switches the motor off itself.
  }
  if (!first && stopFailure_) first = stopFailure_;
  if (plan_.ledSignals) {
    try {
      controller_->PEXTOR_LEDRed();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  LetGo();
  if (first) std::rethrow_exception(first);
}

bool MotorRun::EndEarly(Ending why) {
  if (!plan_.asynchronous || !BeginEnding()) return false;
  NoteRunUntilNow();
  std::exception_ptr failure;
  try {
    SwitchOff(*controller_, plan_.ledSignals,
              why == Ending::Halt ? kOffHalt : std::string_view("motor off: a disconnect"));
  } catch (...) {
    failure = std::current_exception();
  }
  TakeBackStop();
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool MotorRun::EndAfterCallersOff() {
  if (!plan_.asynchronous || !BeginEnding()) return false;
  NoteRunUntilNow();
  TakeBackStop();
  return true;
}

void MotorRun::WaitEnded() { ended_->WaitServingMessages(); }

void MotorRun::LetGo() noexcept {
  if (holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The estimate is stored before anyone can see the run ended and read it.
  if (plan_.tracked) plan_.tracked->Ended(RunSoFar());
  gate_.Ended();
  pass_.Leave();
  ended_->Set();
}

}  // namespace pextor
