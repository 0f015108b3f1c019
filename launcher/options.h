#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "launcher/setup_steps.h"
#include "platform/profile_store.h"
#include "settings/options.h"

namespace pextor::launcher {

// The driver's options as this program shows and stores them, beside the four settings in
// the profile: every row of the options' table (settings/options.h), each read by its rule.
struct DriverOptions {
  std::map<std::string, std::int32_t, std::less<>> values;
  // The Number options whose stored value the driver refuses (every Move fails meanwhile).
  std::set<std::string, std::less<>> unusable;

  // The value in force of option name; its default when it was not read.
  std::int32_t Of(std::string_view name) const;
  bool On(std::string_view name) const { return Of(name) == 1; }
  bool Unusable(std::string_view name) const { return unusable.contains(name); }
};

// The stored options. One that cannot be used is shown as its default and said so, with
// what the driver does with it.
DriverOptions ReadOptions(ProfileStore& store, const Say& say);

// Stores option name as value in its text form and says so; a failure is said with its
// remedy. True when stored.
bool StoreOption(ProfileStore& store, std::string_view name, std::int32_t value, const Say& say);

// The text typed into the field of a Number option: empty is its default; otherwise a whole
// number of the option's range, blanks around allowed. None for any other text.
std::optional<std::int32_t> NumberOfText(const settings::OptionRow& row, std::string_view text);

// What the field of a Number option says when the option is not in the table's range, for
// this program to show: "The longest move is a whole number from 0 to 2147483647 (...)".
std::string NumberFieldRule(const settings::OptionRow& row);

}  // namespace pextor::launcher
