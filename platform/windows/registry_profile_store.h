#pragma once
#include <string>
#include <string_view>

#include "platform/profile_store.h"

namespace pextor {

// The profile store where the ASCOM profile keeps it:
// HKLM\SOFTWARE\ASCOM\<device type> Drivers\<driver id>[\<sub-key>], always in the 32-bit
// registry view so that 32-bit and 64-bit drivers and the Chooser all see the same values.
// Settings are REG_SZ named values; the driver key's default value is its description.
class RegistryProfileStore : public ProfileStore {
 public:
  void ProfileDeviceType(std::string_view deviceType) override;
  void ProfileRegister(std::string_view driverId, std::string_view description) override;
  // An absent key or value reads as empty text.
  std::string ProfileRead(std::string_view driverId, std::string_view name,
                          std::string_view subKey) override;
  // Creates the key when it is absent.
  void ProfileWrite(std::string_view driverId, std::string_view name, std::string_view value,
                    std::string_view subKey) override;
  // Without the profile's mutex (one value is read whole either way): an option's reader
  // never waits for another program; REG_SZ and REG_DWORD alike.
  StoredValue ReadValue(std::string_view driverId, std::string_view name) override;

 private:
  // "Focuser Drivers\PEXTOR.Focuser[\sub]": the key below HKLM\SOFTWARE\ASCOM, as the
  // messages name it.
  std::string DriverKey(std::string_view driverId, std::string_view subKey) const;

  std::string deviceType_;
};

}  // namespace pextor
