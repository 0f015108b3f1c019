/*
 * Reads, checks and stores the driver's options on behalf of the setup launcher. ReadOptions walks
 * the options' table and fills a DriverOptions, which answers later lookups without going back to
 * the store. NumberOfText turns typed text into a value and StoreOption writes one; neither
 * updates a DriverOptions already read, so a change shows only after another ReadOptions. Outcomes
 * for the user go through the say callback.
 */
#include "launcher/options.h"

#include <charconv>

#include "platform/error_record.h"
#include "product_identity.h"
#include "settings/settings.h"

namespace pextor::launcher {

namespace st = settings;

namespace {
constexpr std::string_view kAsynchronousMoveOn =
    "Asynchronous Move is on: Move returns while the motor runs, and a Move called meanwhile "
    "waits for it to end, so scripts written for the usual Move work unchanged; Halt stops a "
    "move at once.";
}  // namespace

std::int32_t DriverOptions::Of(std::string_view name) const {
  const auto found = values.find(name);
  return found != values.end() ? found->second : st::OptionNamed(name).byDefault;
}

DriverOptions ReadOptions(ProfileStore& store, const Say& say) {
  DriverOptions options;
  for (const st::OptionRow& row : st::kOptions) {
    const st::OptionValue read = st::ReadOption(store, ProductIdentity::DriverID, row);
    // A fault does not end the loop: read.value is entered either way, so one bad option leaves
    // the others readable.
    if (read.fault) {
      say(read.fault->Description());
      if (row.kind == st::OptionKind::Number) {
        say("Until it is changed, every Move is refused; it is shown as its default here.");
        options.unusable.emplace(row.name);
      }
    }
    options.values.emplace(std::string(row.name), read.value);
  }
  return options;
}

bool StoreOption(ProfileStore& store, std::string_view name, std::int32_t value, const Say& say) {
  try {
    store.ProfileWrite(ProductIdentity::DriverID, name, st::IntToSetting(value), "");
  } catch (const ErrorRecord& failure) {
    say("The option \"" + std::string(name) + "\" could not be stored: " + failure.Description());
    return false;
  }
  say("The option \"" + std::string(name) + "\" is stored as " + std::to_string(value) +
      ": programs that use the driver see it at their next call.");
  if (name == st::OptionAsynchronousMove && value == 1) say(std::string(kAsynchronousMoveOn));
  return true;
}

// Only spaces are trimmed, and the rest must be consumed whole. " 12 " gives 12; "12a" stops at
// the a and gives none; "+5" gives none because from_chars accepts no plus sign. Range ends are
// inclusive.
std::optional<std::int32_t> NumberOfText(const st::OptionRow& row, std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return row.byDefault;
  std::int64_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size() || value < row.lowest ||
      value > row.highest) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string NumberFieldRule(const st::OptionRow& row) {
  return std::string(row.label) + " takes " + st::OptionValuesText(row) +
         " (empty: " + std::to_string(row.byDefault) + "); the stored value is shown again.";
}

}  // namespace pextor::launcher
