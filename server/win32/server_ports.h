#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "launcher/driver_session.h"
#include "platform/driver_ports.h"
#include "platform/windows/shared_controller.h"
#include "platform/windows/windows_ports.h"

namespace pextor::alpaca {

// The ports of the server's Focusers: the Windows ones, as the COM component has them
// (the registry's profile, the process's stop thread), with the controller library found
// next to the program (or in the system folder) and bound once for the process: every
// Focuser of the server, and the stop, call it through that one binding, one call at a time.
class ServerPorts final : public DriverPorts {
 public:
  explicit ServerPorts(std::filesystem::path programFolder);
  std::unique_ptr<DriverUtil> CreateDriverUtil() override;
  std::unique_ptr<ProfileStore> CreateProfileStore() override;
  std::unique_ptr<Controller> CreateController() override;
  // The one named claim of the computer, as the COM component takes it: one program at a
  // time connects the controller.
  ControllerClaim& ProcessControllerClaim() override;

 private:
  WindowsPorts windows_;
  SharedController shared_;
};

// The controller library loaded into this process, if any: its path and whether it is the
// stand-in.
std::optional<launcher::LoadedLibrary> LoadedControllerLibrary();

// This program's folder.
std::filesystem::path ProgramFolder();

}  // namespace pextor::alpaca
