/*
 * Keeps driver settings as named text values under a registry path built from the device type, the
 * driver id and an optional sub-key. ProfileDeviceType has to come first, because DriverKey
 * refuses to build a path without it. Registering, writing and ProfileRead hold the profile mutex
 * while they use the key, whereas ReadValue goes without and leaves the reading to
 * win::ReadStoredValue. Registry failures are thrown with a message naming the key, except in
 * ReadValue, which returns an ErrorRecord's description as an unreadable value.
 */
#include "platform/windows/registry_profile_store.h"

#include <windows.h>

#include <vector>

#include "platform/error_constants.h"
#include "platform/windows/option_reader.h"
#include "platform/windows/profile_mutex_lock.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_error.h"

namespace pextor {
namespace {

constexpr std::wstring_view kProfileRoot = L"SOFTWARE\\ASCOM\\";
// The profile is shared by drivers of both bitnesses, so it always lives in the 32-bit view.
constexpr REGSAM kProfileView = KEY_WOW64_32KEY;

std::wstring FullPath(const std::string& driverKey) {
  return std::wstring(kProfileRoot) + win::ToWide(driverKey);
}

// Opens (creating when absent) the key for writing.
win::UniqueKey CreateKey(const std::string& driverKey, const std::string& whatFailed) {
  win::UniqueKey key;
  // RegCreateKeyExW also creates missing parent keys, so a sub-key can be written before its
  // driver is registered.
  const LSTATUS status =
      ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, FullPath(driverKey).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | kProfileView, nullptr, key.put(), nullptr);
  win::ThrowIfWin32Error(status, whatFailed);
  return key;
}

void SetText(HKEY key, const wchar_t* name, std::string_view value, const std::string& whatFailed) {
  const std::wstring wide = win::ToWide(value);
  // The size of a REG_SZ includes its terminating null: "on" is stored as (2 + 1) * 2 = 6 bytes.
  const auto bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()), bytes);
  win::ThrowIfWin32Error(status, whatFailed);
}

}  // namespace

void RegistryProfileStore::ProfileDeviceType(std::string_view deviceType) {
  deviceType_ = deviceType;
}

std::string RegistryProfileStore::DriverKey(std::string_view driverId,
                                            std::string_view subKey) const {
  if (deviceType_.empty()) {
    throw ErrorConstants::MakeError(static_cast<std::int32_t>(E_UNEXPECTED),
                                    "Profile store: no device type set");
  }
  std::string key = deviceType_ + " Drivers\\" + std::string(driverId);
  if (!subKey.empty()) key += "\\" + std::string(subKey);
  return key;
}

void RegistryProfileStore::ProfileRegister(std::string_view driverId,
                                           std::string_view description) {
  const std::string driverKey = DriverKey(driverId, {});
  const std::string whatFailed = "Profile store: cannot register " + driverKey;
  // Declared before the key, so the key is closed first and the mutex is let go last. The path was
  // built before this, so a missing device type fails without waiting.
  win::ProfileMutexLock lock;
  const win::UniqueKey key = CreateKey(driverKey, whatFailed);
  // A null name is the key's default value. Registering again replaces the description and leaves
  // the other values alone.
  SetText(key.get(), nullptr, description, whatFailed);
}

std::string RegistryProfileStore::ProfileRead(std::string_view driverId, std::string_view name,
                                              std::string_view subKey) {
  const std::string driverKey = DriverKey(driverId, subKey);
  const std::string whatFailed =
      "Profile store: cannot read \"" + std::string(name) + "\" under " + driverKey;
  const std::wstring wideName = win::ToWide(name);
  win::ProfileMutexLock lock;

  win::UniqueKey key;
  LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, FullPath(driverKey).c_str(), 0,
                                   KEY_QUERY_VALUE | kProfileView, key.put());
  if (status == ERROR_FILE_NOT_FOUND) return {};
  win::ThrowIfWin32Error(status, whatFailed);

  // The value may grow between the size query and the read (another process writing).
  DWORD bytes = 0;
  std::vector<wchar_t> buffer;
  // The first pass offers one character, 2 bytes, and so mainly serves to learn the size. For "on"
  // it fails with ERROR_MORE_DATA and bytes becomes at least 6; the next pass then offers 4
  // characters or more.
  do {
    buffer.resize(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status = ::RegGetValueW(key.get(), nullptr, wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                            buffer.data(), &bytes);
  } while (status == ERROR_MORE_DATA);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  // Another type, such as REG_DWORD, ends here as an error; ReadValue accepts that one as a
  // number.
  win::ThrowIfWin32Error(status, whatFailed);
  // A stored text ends at its first null, as the platform reads it: a value written with
  // trailing nulls (bytes counts them all) is the text before them.
  const std::wstring_view stored(buffer.data(), bytes / sizeof(wchar_t));
  return win::ToUtf8(stored.substr(0, stored.find(L'\0')));
}

StoredValue RegistryProfileStore::ReadValue(std::string_view driverId, std::string_view name) {
  try {
    win::UniqueKey key;
    const LSTATUS status =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, FullPath(DriverKey(driverId, {})).c_str(), 0,
                        KEY_QUERY_VALUE | kProfileView, key.put());
    if (status == ERROR_FILE_NOT_FOUND) return {};
    win::ThrowIfWin32Error(status, "Profile store: cannot open " + DriverKey(driverId, {}));
    return win::ReadStoredValue(key.get(), win::ToWide(name));
  } catch (const ErrorRecord& failure) {
    return StoredValue::Of(StoredValue::Kind::Unreadable, failure.Description());
  }
}

void RegistryProfileStore::ProfileWrite(std::string_view driverId, std::string_view name,
                                        std::string_view value, std::string_view subKey) {
  const std::string driverKey = DriverKey(driverId, subKey);
  const std::string whatFailed =
      "Profile store: cannot write \"" + std::string(name) + "\" under " + driverKey;
  const std::wstring wideName = win::ToWide(name);
  win::ProfileMutexLock lock;
  const win::UniqueKey key = CreateKey(driverKey, whatFailed);
  // An empty value is still stored, as its null alone; ProfileRead gives it back as empty text,
  // ReadValue as absent.
  SetText(key.get(), wideName.c_str(), value, whatFailed);
}

}  // namespace pextor
