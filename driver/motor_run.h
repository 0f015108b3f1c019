#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "driver/motor_gate.h"
#include "platform/controller.h"
#include "platform/driver_util.h"

namespace pextor {

namespace position {
class PositionRun;
}

// One run of the motor, the process's: from the direction command to its end. It holds what
// its end needs (the controller handle, the gate's pass, the LED choice, its stop), so it
// ends on time whichever object started it and whether or not that object is still there.
//
// It ends exactly once, by whoever comes first:
// - its stop at the deadline (on the utility's thread): motor off; an asynchronous run also
//   LED red when the LED signals;
// - a synchronous run: the Move that waits for it, once the stop has switched the motor off
//   (LED red when the LED signals), or after the wait failed;
// - an asynchronous run: any object's Halt or disconnect, at once (EndEarly).
// The gate is left, and the run seen ended, only when both its stop and its owner are done
// with it: a stop that is still sending its motor-off never meets the next run's motor.
class MotorRun : public std::enable_shared_from_this<MotorRun> {
 public:
  struct Plan {
    std::int32_t position;  // the Move's argument, for the log
    std::int32_t durationMs;
    bool forward;  // the direction command: FocuserForward, else FocuserReverse
    bool ledSignals;
    bool asynchronous;
    std::uint64_t starter = 0;  // the object that started it (Focuser's id)
    // An absolute Move's: told the run made when the run has ended, before it is seen ended
    // (IsMoving False); null for a relative Move.
    std::shared_ptr<position::PositionRun> tracked;
  };
  enum class Ending { Halt, Disconnect };

  // LED green when it signals, the direction command, the stop armed, and the run made the
  // gate's: the motor runs. The entry points must have been made sure of. When a call fails,
  // the motor is switched off again (LED red when it signals) and the first failure raised.
  static std::shared_ptr<MotorRun> Start(std::shared_ptr<Controller> controller, DriverUtil& util,
                                         MotorGate& gate, MotorGate::Pass pass, const Plan& plan);

  MotorRun(const MotorRun&) = delete;
  MotorRun& operator=(const MotorRun&) = delete;

  const Plan& Planned() const noexcept { return plan_; }
  // Until it has ended (the gate left).
  bool Moving() const noexcept { return !ended_->IsSet(); }
  // The run of the motor made so far: since the stop was armed right after the direction
  // command; the planned duration once the stop has switched it off; up to the motor-off of
  // the Halt, disconnect or failure that ended it.
  // A Halt or disconnect that switched the motor off under a synchronous run (which still
  // waits for its deadline) stops its RunSoFar at that motor-off.
  std::chrono::microseconds RunSoFar() const noexcept;
  // The motor was just switched off by a Halt or disconnect that did not end the run (a
  // synchronous one's): its run so far is what it made. Nothing once it has begun to end.
  void MotorSwitchedOff() noexcept;

  // A synchronous run's Move: blocks, serving the thread's messages, until the stop has
  // switched the motor off, then LED red when it signals, and the run is over. When the wait
  // fails, the stop is taken back and the motor switched off first. Raises the first
  // failure (the stop's motor-off, the LED, the wait).
  void WaitToEnd();

  // Ends an asynchronous run before its deadline: motor off first, then the stop taken back,
  // LED red when it signals (and remarked as why), never waiting for the stop. False, with
  // no call made, when it had already begun to end. Raises the first failed call's error
  // after ending the run.
  bool EndEarly(Ending why);
  // As EndEarly, but the caller has switched the motor off and sends the LED itself (a
  // disconnect).
  bool EndAfterCallersOff();

  // Blocks, serving the thread's messages, until the run has ended (a Move that waits for
  // an asynchronous run, the last release of the component).
  void WaitEnded();

  // A remark on the run for the log, through its controller.
  void Remark(std::string_view remark) noexcept { controller_->Remark(remark); }

 private:
  MotorRun(std::shared_ptr<Controller> controller, MotorGate& gate, MotorGate::Pass pass,
           const Plan& plan, std::shared_ptr<Signal> stopped, std::shared_ptr<Signal> ended);

  // The stop's function, at the deadline, on the utility's thread.
  void StopAtDeadline() noexcept;
  // Claims the ending: true for the first caller only.
  bool BeginEnding() noexcept { return !ending_.exchange(true, std::memory_order_acq_rel); }
  // The stop's side and the owner's side let go; the last leaves the gate.
  void LetGo() noexcept;
  void NoteRunUntilNow() noexcept;
  // Takes the stop back once it is armed; true when taken back (its side then let go).
  bool TakeBackStop() noexcept;

  std::shared_ptr<Controller> controller_;
  MotorGate& gate_;
  MotorGate::Pass pass_;
  const Plan plan_;
  const std::string deadlineRemark_;
  std::shared_ptr<MotorStop> stop_;  // set once, before armed_
  std::atomic<bool> armed_{false};
  std::atomic<bool> stopLetGo_{false};  // the stop's side has let go
  // The synchronous stop's failed motor-off, raised by the Move that waits for it.
  std::exception_ptr stopFailure_;
  const std::shared_ptr<Signal> stopped_;  // the stop has switched the motor off
  const std::shared_ptr<Signal> ended_;    // the gate is left
  std::atomic<bool> ending_{false};
  // The stop's side and, for a synchronous run, the owner's side.
  std::atomic<int> holders_;
  // Microseconds of run, once it is known (-1 while the motor runs).
  std::atomic<std::int64_t> ranUs_{-1};
  // Microseconds of run when a Halt or disconnect switched the motor off under it (-1: none).
  std::atomic<std::int64_t> offUs_{-1};
};

}  // namespace pextor
