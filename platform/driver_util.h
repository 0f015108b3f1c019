#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace pextor {

// A motor's stop, armed when the motor starts. It runs once, at its deadline, on a thread of
// the driver utility's own, whatever the thread that started the motor is doing: a client
// whose own handlers run long must not keep the motor running.
class MotorStop {
 public:
  virtual ~MotorStop() = default;

  // Serves the calling thread's messages (so calls queued for its apartment, a Halt or an
  // IsMoving, are served) until the stop has run or was taken back; a message being handled
  // when the stop runs is finished first. A WM_QUIT seen meanwhile is posted again for the
  // caller's loop. Fails with an ErrorRecord when the wait itself fails: the stop then stays
  // armed.
  virtual void WaitServingMessages() = 0;

  // Takes the stop back. True when it had not begun: it never runs. False when it has run
  // or is running: returns once it has finished.
  virtual bool Cancel() noexcept = 0;
};

// The driver helper's utility object: the motor's stop.
class DriverUtil {
 public:
  virtual ~DriverUtil() = default;

  // Arms stop to run once, milliseconds (> 0) from now, on the utility's own thread; stop
  // must not throw. Fails with an ErrorRecord and arms nothing when it cannot.
  virtual std::shared_ptr<MotorStop> ArmStop(std::int32_t milliseconds,
                                             std::function<void()> stop) = 0;
};

}  // namespace pextor
