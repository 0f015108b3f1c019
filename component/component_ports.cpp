#include "component_ports.h"

#include "component_identity.h"
#include "module.h"
#include "setup/win32/setup_dialog_runner.h"

namespace pextor::component {

ComponentPorts::ComponentPorts() : WindowsPorts(ModulePath().parent_path()) {}

SetupDialogResult ComponentPorts::ShowSetupDialog(std::string_view driverId) {
  return RunSetupDialog(ModuleHandle(), ComponentIdentity(), *this, driverId);
}

}  // namespace pextor::component
