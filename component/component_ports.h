#pragma once
#include <memory>
#include <string_view>

#include "platform/driver_ports.h"
#include "platform/setup_dialog_port.h"
#include "platform/windows/windows_ports.h"

namespace pextor::component {

// The ports a Focuser of this component is built from: the Windows ones, found next to
// the component file, with the process's one controller-library binding, whose calls go to
// the process's diagnostic log.
class ComponentPorts final : public DriverPorts {
 public:
  ComponentPorts();
  std::unique_ptr<DriverUtil> CreateDriverUtil() override;
  std::unique_ptr<ProfileStore> CreateProfileStore() override;
  std::unique_ptr<Controller> CreateController() override;
  ControllerClaim& ProcessControllerClaim() override;

 private:
  WindowsPorts windows_;
};

// The component's own setup dialog, storing through profile stores made by profiles.
class ComponentSetupDialog final : public SetupDialogPort {
 public:
  explicit ComponentSetupDialog(ProfileStoreFactory& profiles) : profiles_(profiles) {}
  SetupDialogResult ShowSetupDialog(std::string_view driverId) override;

 private:
  ProfileStoreFactory& profiles_;
};

}  // namespace pextor::component
