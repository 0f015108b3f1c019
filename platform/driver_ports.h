#pragma once
#include <memory>
#include <string_view>

#include "platform/controller.h"
#include "platform/driver_util.h"
#include "platform/profile_store.h"

namespace pextor {

// How the setup dialog was closed: OK stored the settings, Cancel left them.
enum class SetupDialogResult { Stored, Cancelled };

// Makes the outside objects a Focuser (and the setup dialog) is built from. Each call may
// fail with an ErrorRecord, which fails the construction of the object that asked.
class DriverPorts {
 public:
  virtual ~DriverPorts() = default;

  virtual std::unique_ptr<DriverUtil> CreateDriverUtil() = 0;
  virtual std::unique_ptr<ProfileStore> CreateProfileStore() = 0;
  virtual std::unique_ptr<Controller> CreateController() = 0;

  // Sets the dialog's m_DriverID to driverId, shows the setup dialog modally until OK or
  // Cancel, then unloads it. A failure inside the dialog is raised after it has closed.
  virtual SetupDialogResult ShowSetupDialog(std::string_view driverId) = 0;
};

}  // namespace pextor
