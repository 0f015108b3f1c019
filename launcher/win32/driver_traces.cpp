// What the driver leaves behind in this program and in the ASCOM profile, read without
// changing anything: the controller library it loaded, whether its settings are stored.
#include <windows.h>

#include <string>

#include "launcher/win32/late_bound_session.h"
#include "platform/controller_library/module1.h"
#include "platform/controller_library/simulator_mark.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "product_identity.h"
#include "settings/settings.h"

namespace pextor::launcher {
namespace {

// The driver's entry in the ASCOM profile, which lives in the 32-bit view for drivers of
// both bitnesses.
std::wstring ProfileKey() {
  return L"SOFTWARE\\ASCOM\\Focuser Drivers\\" + win::ToWide(ProductIdentity::DriverID);
}

}  // namespace

std::optional<LoadedLibrary> LateBoundSession::ControllerLibrary() const {
  // The driver runs in this process and loads the library by its file name, from one of
  // its search folders; no other part of this program loads a file of that name.
  HMODULE library = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            win::ToWide(Module1::kLibraryFileName).c_str(), &library)) {
    return std::nullopt;
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(library, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return LoadedLibrary{win::ToUtf8(path), ::GetProcAddress(library, kSimulatorMark) != nullptr};
}

bool LateBoundSession::SettingsStored() const {
  win::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProfileKey().c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  for (const std::string_view name : {settings::SettingSpeed, settings::SettingReversed,
                                      settings::SettingPWMFreq, settings::SettingLEDEnabled}) {
    if (::RegQueryValueExW(key.get(), win::ToWide(name).c_str(), nullptr, nullptr, nullptr,
                           nullptr) != ERROR_SUCCESS) {
      return false;
    }
  }
  return true;
}

}  // namespace pextor::launcher
