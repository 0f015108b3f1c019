/*
 * Reads numeric settings for callers that need a usable value or an error naming the setting. The
 * conversions report a fault instead of throwing, and ValueOf turns that fault into the error for
 * the given name.
 */
#include "settings/stored_setting.h"

#include "platform/error_constants.h"
#include "platform/user_locale.h"
#include "settings/settings.h"

namespace pextor::settings {
namespace {

std::int16_t ValueOf(std::string_view name, const SettingNumber& number) {
  switch (number.fault) {
    case NumberFault::None:
      break;
    case NumberFault::NotANumber:
      throw ErrorConstants::SettingNotANumber(name);
    case NumberFault::OutOfRange:
      throw ErrorConstants::SettingOutOfRange(name);
  }
  return number.value;
}

}  // namespace

std::int16_t ReadSettingInt(ProfileStore& store, std::string_view driverId, std::string_view name) {
  const std::string text = store.ProfileRead(driverId, name, "");
  // Tested before converting, so an absent value is not reported as bad text.
  if (text.empty()) throw ErrorConstants::SettingNotStored(name);
  return StoredSettingToInt(name, text, UserDecimalSeparator());
}

std::int16_t StoredSettingToInt(std::string_view name, std::string_view text,
                                std::string_view decimalSeparator) {
  return ValueOf(name, ConvertSetting(text, decimalSeparator));
}

// Text without a leading number gives 0, so only the out-of-range error can arise here.
std::int16_t StoredLeadingNumber(std::string_view name, std::string_view text) {
  return ValueOf(name, ConvertLeadingNumber(text));
}

}  // namespace pextor::settings
