#pragma once
#include <filesystem>
#include <memory>

#include "platform/driver_ports.h"

namespace pextor {

// The Windows implementations of the driver's ports: the registry-backed profile store, the
// message-pumping delay and the controller library found next to the component (or in the
// system folder). The setup dialog is the component's own, so ShowSetupDialog stays open.
class WindowsPorts : public DriverPorts {
 public:
  // componentFolder: the folder the component file was loaded from.
  explicit WindowsPorts(std::filesystem::path componentFolder);

  std::unique_ptr<DriverUtil> CreateDriverUtil() override;
  std::unique_ptr<ProfileStore> CreateProfileStore() override;
  std::unique_ptr<Controller> CreateController() override;

 private:
  std::filesystem::path componentFolder_;
};

}  // namespace pextor
