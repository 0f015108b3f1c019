/*
 * Hands the server's Focusers the Windows ports. Requests for the utility, the profile store and
 * the claim are passed straight on, while a request for a controller gets a handle to the one
 * shared binding that the constructor makes. The free functions at the end find the program's
 * folder and the loaded controller library through the same module path lookup.
 */
#include "server/win32/server_ports.h"

#include <windows.h>

#include <string>

#include "platform/controller_library/module1.h"
#include "platform/controller_library/simulator_mark.h"
#include "platform/windows/controller_claim_win32.h"
#include "platform/windows/wide_text.h"

namespace pextor::alpaca {
namespace {

std::wstring ModuleFileName(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A return value equal to the buffer's size means the path was cut off, so the buffer doubles,
    // from 260 characters to 520 and on, until the length fits with room to spare.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::filesystem::path ProgramFolder() {
  return std::filesystem::path(ModuleFileName(nullptr)).parent_path();
}

// The binding is made here, before any Focuser: it loads nothing until the first call.
ServerPorts::ServerPorts(std::filesystem::path programFolder)
    : windows_(std::move(programFolder)), shared_(windows_.CreateController()) {}

std::unique_ptr<DriverUtil> ServerPorts::CreateDriverUtil() { return windows_.CreateDriverUtil(); }

std::unique_ptr<ProfileStore> ServerPorts::CreateProfileStore() {
  return windows_.CreateProfileStore();
}

std::unique_ptr<Controller> ServerPorts::CreateController() { return shared_.Handle(); }
ControllerClaim& ServerPorts::ProcessControllerClaim() { return win::ProcessControllerClaim(); }

std::optional<launcher::LoadedLibrary> LoadedControllerLibrary() {
  HMODULE library = nullptr;
  // The flag leaves the library's reference count as it is, so no FreeLibrary is owed and this
  // query does not keep the library loaded.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            win::ToWide(Module1::kLibraryFileName).c_str(), &library)) {
    return std::nullopt;
  }
  return launcher::LoadedLibrary{win::ToUtf8(ModuleFileName(library)),
                                 ::GetProcAddress(library, kSimulatorMark) != nullptr};
}

}  // namespace pextor::alpaca
