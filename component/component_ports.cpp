#include "component_ports.h"

#include "module.h"
#include "platform/error_constants.h"

namespace pextor::component {

ComponentPorts::ComponentPorts() : WindowsPorts(ModulePath().parent_path()) {}

void ComponentPorts::ShowSetupDialog(std::string_view) {
  throw ErrorConstants::NotImplemented("Method SetupDialog");
}

}  // namespace pextor::component
