#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/controller_entry_points.h"

namespace pextor {

// The controller library as the driver calls it: one member per entry point it uses.
// Results other than PEXTOR_Open's are not looked at, so they are not returned.
class Controller {
 public:
  // The entry points below, by name, for Require (controller_entry_points.h names them all).
  using EntryPoint = ControllerEntryPoint;

  virtual ~Controller() = default;

  // Makes sure every entry point of a sequence is there before the sequence sends its first
  // command, so a sequence is never left half done by a library that lacks one. Fails as the
  // first missing one's call would; sends nothing.
  virtual void Require(std::initializer_list<EntryPoint> sequence) = 0;

  // Whether the library the calls go to is the simulated controller; false while no library
  // is loaded. Loads nothing and calls nothing.
  virtual bool IsSimulated() const = 0;

  // Blocks while another thread's call of the controller is in progress, then runs calls with
  // no other user's call in between, for sequences whose meaning another user's call would
  // change (a close against a connect). Never call it from the motor's stop. A controller of
  // one user has nobody to keep out.
  virtual void RunAlone(const std::function<void()>& calls) { calls(); }

  // Whether the calling thread is inside a call of the library (one that serves messages
  // and so let a handler re-enter the driver). Calls nothing.
  virtual bool InCallOnThisThread() const noexcept { return false; }

  // A remark on the calls around it, for a log: why a motor-off is sent, that a stop was
  // armed. Sends nothing and never fails. A log may write what it held back at this point.
  virtual void Remark(std::string_view remark) noexcept { static_cast<void>(remark); }

  // Low 16 bits non-zero mean the controller is open.
  virtual std::int32_t PEXTOR_Open() = 0;
  virtual void PEXTOR_Reset() = 0;
  virtual void PEXTOR_Close() = 0;
  virtual void PEXTOR_FocuserSpeed(std::int16_t speed) = 0;
  virtual void PEXTOR_PWMFreq(std::int16_t selector) = 0;
  virtual void PEXTOR_FocuserForward() = 0;
  virtual void PEXTOR_FocuserReverse() = 0;
  virtual void PEXTOR_FocuserOff() = 0;
  virtual void PEXTOR_LEDRed() = 0;
  virtual void PEXTOR_LEDGreen() = 0;
  virtual void PEXTOR_LEDOff() = 0;
};

}  // namespace pextor
