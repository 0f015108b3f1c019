#include "platform/windows/windows_ports.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/controller_library/module1.h"
#include "platform/windows/motor_stop_thread.h"
#include "platform/windows/registry_profile_store.h"
#include "platform/windows/win32_error.h"

namespace pextor {
namespace {

bool RunsUnderWow64() {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

// The system folder of this program's bitness, as a user finds it. A 32-bit program on 64-bit
// Windows has its system files in SysWOW64 (the system redirects its System32 there), so that
// folder is searched and named: the very file System32 would have given.
std::filesystem::path SystemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT length = RunsUnderWow64() ? ::GetSystemWow64DirectoryW(buffer, MAX_PATH) : 0;
  if (length == 0 || length >= MAX_PATH) length = ::GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    throw win::Win32Error(::GetLastError(), "Cannot find the system folder");
  }
  return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace

WindowsPorts::WindowsPorts(std::filesystem::path componentFolder, ComponentHold hold)
    : componentFolder_(std::move(componentFolder)), hold_(hold) {}

std::unique_ptr<DriverUtil> WindowsPorts::CreateDriverUtil() const {
  return std::make_unique<MotorStopThread>(hold_);
}

std::unique_ptr<ProfileStore> WindowsPorts::CreateProfileStore() const {
  return std::make_unique<RegistryProfileStore>();
}

// The controller library ships next to the component; a maker's installation may have put
// it into the system folder instead.
std::unique_ptr<Controller> WindowsPorts::CreateController() const {
  return std::make_unique<Module1>(
      std::vector<std::filesystem::path>{componentFolder_, SystemFolder()});
}

}  // namespace pextor
