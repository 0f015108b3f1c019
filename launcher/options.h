#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "launcher/setup_steps.h"
#include "platform/profile_store.h"

namespace pextor::launcher {

// The driver's options as this program shows and stores them, beside the four settings in
// the profile: "AsynchronousMove", "DiagnosticLog" (1 = on) and "LongestMove" (ms, 0 = no
// limit). An absent option is its default, as the driver reads it.
struct DriverOptions {
  bool asynchronousMove = false;
  bool diagnosticLog = false;
  std::int16_t longestMove = 0;
};

// The stored options. One that cannot be read is shown as its default, and said so.
DriverOptions ReadOptions(ProfileStore& store, const Say& say);

// Stores option name as value in its text form and says so; a failure is said with its
// remedy. True when stored.
bool StoreOption(ProfileStore& store, std::string_view name, std::int16_t value, const Say& say);

// The text typed for "LongestMove": empty is 0; otherwise a whole number of milliseconds,
// 0 to 32767, blanks around allowed. None for any other text.
std::optional<std::int16_t> LongestMoveOfText(std::string_view text);

}  // namespace pextor::launcher
