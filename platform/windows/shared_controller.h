#pragma once
#include <windows.h>

#include <memory>

#include "platform/controller.h"

namespace pextor {

// One controller-library binding for many users on any threads. Every handle forwards its
// calls to the binding one at a time under one lock, so the binding (its loading, its cache
// of entry points) and the library behind it never see two calls at once. Nothing is held
// between calls: a Move's wait holds no lock, and a Halt from another thread goes through at
// once. The lock is re-entrant, so a library that serves messages inside a call cannot
// deadlock its own thread.
class SharedController {
 public:
  explicit SharedController(std::unique_ptr<Controller> binding);
  ~SharedController();
  SharedController(const SharedController&) = delete;
  SharedController& operator=(const SharedController&) = delete;

  // A Controller for one user; it must not outlive this object.
  std::unique_ptr<Controller> Handle();

 private:
  class OneCall;
  class Forwarder;

  CRITICAL_SECTION lock_;
  std::unique_ptr<Controller> binding_;
};

}  // namespace pextor
