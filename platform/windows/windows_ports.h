#pragma once
#include <filesystem>
#include <memory>

#include "platform/controller.h"
#include "platform/driver_util.h"
#include "platform/profile_store.h"
#include "platform/windows/motor_stop_thread.h"

namespace pextor {

// The Windows implementations of the driver's ports: the registry-backed profile store, the
// motor's stop on the process's stop thread and the controller library found next to the
// component (or in the system folder). The component hands them to its Focusers through its
// own ports.
class WindowsPorts final {
 public:
  // componentFolder: the folder the component file was loaded from; hold keeps the
  // component loaded while a motor's stop is armed.
  explicit WindowsPorts(std::filesystem::path componentFolder, ComponentHold hold = {});

  std::unique_ptr<DriverUtil> CreateDriverUtil() const;
  std::unique_ptr<ProfileStore> CreateProfileStore() const;
  std::unique_ptr<Controller> CreateController() const;

 private:
  std::filesystem::path componentFolder_;
  ComponentHold hold_;
};

}  // namespace pextor
