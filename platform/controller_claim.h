#pragma once
#include <string_view>

namespace pextor {

// One program of the computer at a time connects the controller: opening and resetting it
// from a second program would stop the first one's motor, and its close would pull the
// controller from under the first. While a process has the controller open it holds the
// claim, which every program of the computer sees; the objects of one process share it, as
// they share the connection (driver/shared_connection.h).
class ControllerClaim {
 public:
  virtual ~ControllerClaim() = default;

  // Before a connect's first controller call: takes the claim for this process, or finds it
  // this process's already. A claim left by a program that has ended is taken over. Held by
  // another program that runs: raises ErrInvalidOperation, memberText's (e.g. "Property Let
  // Link"), naming that program and its process id, and takes nothing.
  virtual void Take(std::string_view memberText) = 0;

  // Once this process has closed the controller (or its connect failed with no object
  // linked): gives the claim back. Never fails.
  virtual void Give() noexcept = 0;
};

}  // namespace pextor
