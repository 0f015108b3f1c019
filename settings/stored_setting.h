#pragma once
#include <cstdint>
#include <string_view>

#include "platform/profile_store.h"

// The settings as their readers take them from the store. A value that cannot be used fails
// with the number of its conversion error and a description that names the setting and the
// remedy; a failure of the store passes through.
namespace pextor::settings {

// A numeric setting as the driver members read it: the stored text (empty when absent)
// through SettingToInt with the user's current decimal separator. No default: an absent
// value fails with Type mismatch.
std::int16_t ReadSettingInt(ProfileStore& store, std::string_view driverId, std::string_view name);

// The stored text of setting name, present (not empty), through SettingToInt or the
// leading-number reading.
std::int16_t StoredSettingToInt(std::string_view name, std::string_view text,
                                std::string_view decimalSeparator);
std::int16_t StoredLeadingNumber(std::string_view name, std::string_view text);

}  // namespace pextor::settings
