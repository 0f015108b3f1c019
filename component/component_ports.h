#pragma once
#include <filesystem>
#include <string_view>

#include "platform/windows/windows_ports.h"

namespace pextor::component {

// The ports a Focuser of this component is built from: the Windows ones, found next to
// the component file, with the process's one controller-library binding and the
// component's own setup dialog.
class ComponentPorts final : public WindowsPorts {
 public:
  ComponentPorts();
  std::unique_ptr<Controller> CreateController() override;
  SetupDialogResult ShowSetupDialog(std::string_view driverId) override;
};

}  // namespace pextor::component
