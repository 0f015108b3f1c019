#include "component_ports.h"

#include "component_identity.h"
#include "module.h"
#include "platform/logged_controller.h"
#include "platform/windows/controller_claim_win32.h"
#include "process_controller.h"
#include "process_log.h"
#include "setup/win32/setup_dialog_runner.h"

namespace pextor::component {

// An armed motor's stop counts as an object of the component, so COM does not unload it
// before the stop has run.
ComponentPorts::ComponentPorts()
    : windows_(ModulePath().parent_path(), ComponentHold{&LockModule, &UnlockModule}) {}

std::unique_ptr<DriverUtil> ComponentPorts::CreateDriverUtil() {
  return windows_.CreateDriverUtil();
}

std::unique_ptr<ProfileStore> ComponentPorts::CreateProfileStore() {
  return windows_.CreateProfileStore();
}

std::unique_ptr<Controller> ComponentPorts::CreateController() {
  return std::make_unique<LoggedController>(
      ShareProcessController([this] { return windows_.CreateController(); }),
      ProcessDiagnosticLogOfController());
}

ControllerClaim& ComponentPorts::ProcessControllerClaim() { return win::ProcessControllerClaim(); }

SetupDialogResult ComponentSetupDialog::ShowSetupDialog(std::string_view driverId) {
  return RunSetupDialog(ModuleHandle(), ComponentIdentity(), profiles_, driverId);
}

}  // namespace pextor::component
