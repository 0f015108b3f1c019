#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error_record.h"

namespace pextor {

// A value as the store holds it, for the options: text, a number (a deployment tool's
// REG_DWORD), absent, or unreadable with the reason.
struct StoredValue {
  enum class Kind { Absent, Text, Number, Unreadable };
  Kind kind = Kind::Absent;
  std::string text;          // Text: the stored text up to its first null; Unreadable: why
  std::uint32_t number = 0;  // Number

  static StoredValue Of(Kind kind, std::string text, std::uint32_t number = 0) {
    StoredValue value;
    value.kind = kind;
    value.text = std::move(text);
    value.number = number;
    return value;
  }
};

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

  // The value under name in the driver's own key, for an option: fails only for want of memory;
  // a store that can read one value whole without waiting for another user of the profile
  // does so (an option is read by members that must answer at once). This one is ProfileRead's.
  virtual StoredValue ReadValue(std::string_view driverId, std::string_view name) {
    try {
      std::string text = ProfileRead(driverId, name, "");
      if (text.empty()) return {};
      return StoredValue::Of(StoredValue::Kind::Text, std::move(text));
    } catch (const ErrorRecord& failure) {
      return StoredValue::Of(StoredValue::Kind::Unreadable, failure.Description());
    } catch (...) {
      return StoredValue::Of(StoredValue::Kind::Unreadable, "the store failed");
    }
  }
};

// Makes profile stores: the Focuser's own, and the setup dialog's for each of its showings.
// Fails with an ErrorRecord when no store can be had.
class ProfileStoreFactory {
 public:
  virtual ~ProfileStoreFactory() = default;
  virtual std::unique_ptr<ProfileStore> CreateProfileStore() = 0;
};

}  // namespace pextor
