#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pextor {

// A motor's stop, armed right after the direction command. It runs once, at its deadline,
// on a thread of the driver utility's own, whatever the thread that started the motor is
// doing: a client whose own handlers run long must not keep the motor running.
class MotorStop {
 public:
  virtual ~MotorStop() = default;

  // Takes the stop back if it has not begun; never waits. True: it was taken back and never
  // runs (also when it had been taken back before). False: it is running or has run, and
  // its function finishes on its own.
  virtual bool TakeBack() noexcept = 0;

  // The time from the arming to now, by the utility's clock: the motor's run so far.
  virtual std::chrono::microseconds SinceArmed() const noexcept = 0;
};

// Something that happens once, that a client's thread may wait for (a stop that has
// switched the motor off, a move that has ended).
class Signal {
 public:
  virtual ~Signal() = default;

  // From any thread; the first call counts.
  virtual void Set() noexcept = 0;
  virtual bool IsSet() const noexcept = 0;

  // Blocks the calling thread until the signal is set, serving its messages meanwhile (so
  // calls queued for its apartment, a Halt or an IsMoving, are served); a message being
  // handled when it is set is finished first. A WM_QUIT seen meanwhile is posted again for
  // the caller's loop. Fails with an ErrorRecord when the wait itself fails.
  virtual void WaitServingMessages() = 0;
};

// The driver helper's utility object: the motor's stop and the waits of a move. Ready once
// made: arming a stop starts no thread and loads nothing, so the first move of a process is
// as exact as the others.
class DriverUtil {
 public:
  virtual ~DriverUtil() = default;

  // Arms stop to run once, milliseconds (> 0) from now, on the utility's own thread; stop
  // must not throw. Never waits for that thread (it runs from the utility's creation on).
  // Fails with an ErrorRecord and arms nothing when it cannot.
  virtual std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                             std::function<void()> stop) = 0;

  // A signal not yet set. Fails with an ErrorRecord when it cannot be made.
  virtual std::shared_ptr<Signal> MakeSignal() = 0;
};

}  // namespace pextor
