#include "component_ports.h"

#include "component_identity.h"
#include "module.h"
#include "setup/win32/setup_dialog_runner.h"

namespace pextor::component {

ComponentPorts::ComponentPorts() : WindowsPorts(ModulePath().parent_path()) {}

void ComponentPorts::ShowSetupDialog(std::string_view driverId) {
  RunSetupDialog(ModuleHandle(), ComponentIdentity(), *this, driverId);
}

}  // namespace pextor::component
