#pragma once
#include <cstdint>
#include <string_view>

#include "platform/profile_store.h"

namespace pextor::settings {

// A numeric setting as the driver members read it: the stored text (empty when absent)
// through SettingToInt with the user's current decimal separator. No default: an absent
// value fails with Type mismatch; a failure of the store passes through.
std::int16_t ReadSettingInt(ProfileStore& store, std::string_view driverId, std::string_view name);

}  // namespace pextor::settings
