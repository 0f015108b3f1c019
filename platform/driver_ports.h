#pragma once
#include <memory>

#include "platform/controller.h"
#include "platform/controller_claim.h"
#include "platform/driver_util.h"
#include "platform/profile_store.h"

namespace pextor {

// Makes the outside objects a Focuser is built from. Each call may fail with an
// ErrorRecord, which fails the construction of the object that asked.
class DriverPorts : public ProfileStoreFactory {
 public:
  virtual std::unique_ptr<DriverUtil> CreateDriverUtil() = 0;
  virtual std::unique_ptr<Controller> CreateController() = 0;
  // The process's one claim on the controller, shared by its objects; never fails.
  virtual ControllerClaim& ProcessControllerClaim() = 0;
};

}  // namespace pextor
