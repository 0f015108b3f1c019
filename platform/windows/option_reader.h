#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/windows/unique_handles.h"

namespace pextor::win {

// One value of a driver's key in the ASCOM profile, read as often as at every interface call:
// the key stays open between reads, so a read is one registry query, and no read waits for
// the profile's mutex (one value is read whole either way).
class OptionReader {
 public:
  // driverKey: below HKLM\SOFTWARE\ASCOM, e.g. "Focuser Drivers\PEXTOR.Focuser".
  OptionReader(std::string_view driverKey, std::string_view name);
  OptionReader(const OptionReader&) = delete;
  OptionReader& operator=(const OptionReader&) = delete;

  // The stored text up to its first null; empty when the key or the value is absent or
  // cannot be read.
  std::wstring Read() noexcept;

 private:
  std::wstring path_;
  std::wstring name_;
  UniqueKey key_;
};

}  // namespace pextor::win
