#include "settings/stored_setting.h"

#include "platform/user_locale.h"
#include "settings/settings.h"

namespace pextor::settings {

std::int16_t ReadSettingInt(ProfileStore& store, std::string_view driverId, std::string_view name) {
  return SettingToInt(store.ProfileRead(driverId, name, ""), UserDecimalSeparator());
}

}  // namespace pextor::settings
