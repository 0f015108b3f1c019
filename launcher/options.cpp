#include "launcher/options.h"

#include <charconv>

#include "platform/error_record.h"
#include "product_identity.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace pextor::launcher {

namespace st = settings;

namespace {

std::int16_t ReadOrDefault(ProfileStore& store, std::string_view name, const Say& say) {
  try {
    return st::ReadOptionInt(store, ProductIdentity::DriverID, name, 0);
  } catch (const ErrorRecord& failure) {
    say("The option \"" + std::string(name) +
        "\" cannot be read, so it is shown as off: " + failure.Description());
    return 0;
  }
}

}  // namespace

DriverOptions ReadOptions(ProfileStore& store, const Say& say) {
  DriverOptions options;
  options.asynchronousMove = ReadOrDefault(store, st::OptionAsynchronousMove, say) == 1;
  options.diagnosticLog = ReadOrDefault(store, st::OptionDiagnosticLog, say) == 1;
  const std::int16_t longest = ReadOrDefault(store, st::OptionLongestMove, say);
  options.longestMove = longest > 0 ? longest : 0;
  return options;
}

bool StoreOption(ProfileStore& store, std::string_view name, std::int16_t value, const Say& say) {
  try {
    store.ProfileWrite(ProductIdentity::DriverID, name, st::IntToSetting(value), "");
  } catch (const ErrorRecord& failure) {
    say("The option \"" + std::string(name) + "\" could not be stored: " + failure.Description());
    return false;
  }
  say("The option \"" + std::string(name) + "\" is stored as " + std::to_string(value) +
      ": programs that use the driver see it at their next call.");
  return true;
}

std::optional<std::int16_t> LongestMoveOfText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::int16_t{0};
  std::int16_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace pextor::launcher
