#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace pextor {

// The driver helper's profile store. Every operation reports failure as an ErrorRecord.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // Later operations on this object address that device type.
  virtual void ProfileDeviceType(std::string_view deviceType) = 0;
  // Lists driverId for the device type, with the description.
  virtual void ProfileRegister(std::string_view driverId, std::string_view description) = 0;
  // The text last written under name, or empty text when none was ever written.
  virtual std::string ProfileRead(std::string_view driverId, std::string_view name,
                                  std::string_view subKey) = 0;
  virtual void ProfileWrite(std::string_view driverId, std::string_view name,
                            std::string_view value, std::string_view subKey) = 0;
};

// Makes profile stores: the Focuser's own, and the setup dialog's for each of its showings.
// Fails with an ErrorRecord when no store can be had.
class ProfileStoreFactory {
 public:
  virtual ~ProfileStoreFactory() = default;
  virtual std::unique_ptr<ProfileStore> CreateProfileStore() = 0;
};

}  // namespace pextor
