#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/profile_store.h"
#include "platform/windows/unique_handles.h"

namespace pextor::win {

// One value of an open key as an option is read: REG_SZ as its text up to the first null,
// REG_DWORD as its number (what a deployment tool writes), absent, or unreadable with the
// system's reason (another type among them). Never waits for the profile's mutex: one value
// is read whole either way.
StoredValue ReadStoredValue(HKEY key, const std::wstring& name);

// One value of a driver's key in the ASCOM profile, read as often as at every interface call:
// the key stays open between reads, so a read is one registry query, and no read waits for
// the profile's mutex.
class OptionReader {
 public:
  // driverKey: below HKLM\SOFTWARE\ASCOM, e.g. "Focuser Drivers\PEXTOR.Focuser".
  OptionReader(std::string_view driverKey, std::string_view name);
  OptionReader(const OptionReader&) = delete;
  OptionReader& operator=(const OptionReader&) = delete;

  // The stored value; absent when the key is absent.
  StoredValue Read();

 private:
  std::wstring path_;
  std::wstring name_;
  UniqueKey key_;
};

}  // namespace pextor::win
