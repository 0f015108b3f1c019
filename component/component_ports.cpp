#include "component_ports.h"

#include "component_identity.h"
#include "module.h"
#include "process_controller.h"
#include "setup/win32/setup_dialog_runner.h"

namespace pextor::component {

ComponentPorts::ComponentPorts() : WindowsPorts(ModulePath().parent_path()) {}

std::unique_ptr<Controller> ComponentPorts::CreateController() {
  return ShareProcessController([this] { return WindowsPorts::CreateController(); });
}

SetupDialogResult ComponentPorts::ShowSetupDialog(std::string_view driverId) {
  return RunSetupDialog(ModuleHandle(), ComponentIdentity(), *this, driverId);
}

}  // namespace pextor::component
