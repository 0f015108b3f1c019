#pragma once
#include <filesystem>
#include <memory>

#include "platform/controller.h"
#include "platform/driver_util.h"
#include "platform/profile_store.h"

namespace pextor {

// The Windows implementations of the driver's ports: the registry-backed profile store, the
// message-pumping delay and the controller library found next to the component (or in the
// system folder). The component hands them to its Focusers through its own ports.
class WindowsPorts final {
 public:
  // componentFolder: the folder the component file was loaded from.
  explicit WindowsPorts(std::filesystem::path componentFolder);

  std::unique_ptr<DriverUtil> CreateDriverUtil() const;
  std::unique_ptr<ProfileStore> CreateProfileStore() const;
  std::unique_ptr<Controller> CreateController() const;

 private:
  std::filesystem::path componentFolder_;
};

}  // namespace pextor
