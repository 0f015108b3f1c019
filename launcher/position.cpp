/*
 * Shows and changes the absolute position values that the driver keeps in the profile. Read
 * gathers option, travel and estimate into a PositionView, which EstimateText and CertaintyText
 * put into words. The Store methods and SetPosition check typed text before they write, and report
 * the result through say. The position depends on the travel, so a travel must be stored before a
 * position can be set.
 */
#include "launcher/position.h"

#include <utility>

#include "driver/position_errors.h"
#include "driver/position_estimate.h"
#include "launcher/options.h"
#include "platform/error_record.h"
#include "platform/user_locale.h"
#include "product_identity.h"
#include "settings/settings.h"

namespace pextor::launcher {

namespace ps = position;

std::string CertaintyText(ps::Certainty certainty) {
  switch (certainty) {
    case ps::Certainty::Sure:
      // Leaves the switch for the return at the end, which keeps a text on every path.
      break;
    case ps::Certainty::NeverSet:
      return "The position has never been set. Drive the focuser fully in and set 0, or set the "
             "position you read on the drawtube.";
    case ps::Certainty::MoveDidNotEnd:
      return "The last move did not end normally: the position is an estimate from before it. "
             "Drive the focuser fully in and set 0, or set the position you read on the "
             "drawtube.";
  }
  return "Every move since the position was set ended normally: the estimate can be relied on "
         "as far as the motor runs evenly.";
}

std::string EstimateText(const PositionView& view) {
  if (!view.travel) return "No travel is set, so there is no position.";
  return "Estimated position: " + std::to_string(view.estimate) + " of " +
         std::to_string(*view.travel) + " ms from fully in.";
}

// The order matters: store_ is declared before position_, so it takes its copy of the pointer
// before the move empties the parameter. Both then share one store.
PositionSettings::PositionSettings(std::shared_ptr<ProfileStore> store)
    : store_(store), position_(std::move(store), 0) {}

// Each value has its own try, so a failure costs as little as possible: an unreadable option
// leaves absolute false and reading goes on, while a missing travel ends it, as the estimate is
// read against the travel.
PositionView PositionSettings::Read(const Say& say) {
  PositionView view;
  try {
    view.absolute = position_.On();
  } catch (const ErrorRecord& failure) {
    say("The option \"" + std::string(ps::OptionAbsolutePosition) +
        "\" cannot be read, so it is shown as off: " + failure.Description());
  }
  try {
    view.travel = position_.Travel("PEXTOR Focuser Setup");
  } catch (const ErrorRecord&) {
    return view;  // absent or invalid: the field is empty, the driver says why at connect
  }
  try {
    const ps::Estimate estimate = position_.Read(*view.travel);
    // Assigned only after the whole estimate was read; on failure the view keeps 0 and NeverSet.
    view.estimate = estimate.position;
    view.certainty = estimate.certainty;
  } catch (const ErrorRecord& failure) {
    say("The estimated position cannot be read: " + failure.Description());
  }
  return view;
}

bool PositionSettings::StoreAbsolute(bool on, const Say& say) {
  try {
    store_->ProfileWrite(ProductIdentity::DriverID, ps::OptionAbsolutePosition,
                         settings::IntToSetting(on ? 1 : 0), "");
  } catch (const ErrorRecord& failure) {
    say("The option \"" + std::string(ps::OptionAbsolutePosition) +
        "\" could not be stored: " + failure.Description());
    return false;
  }
  say(on ? "Absolute position is on: programs see an absolute focuser whose position is the "
           "driver's estimate."
         : "Absolute position is off: programs see a relative focuser, as before.");
  // Runs after the write, so the option stays on even without a travel. The empty callback keeps
  // Read's own messages from being shown here.
  if (on && !Read([](const std::string&) {}).travel) {
    say("Set the travel (the run from fully in to fully out, in ms) before a program connects: "
        "until then connecting fails.");
  }
  return true;
}

// Nothing is written until the text has passed both the range check and the comparison with the
// longest move.
bool PositionSettings::StoreTravel(std::string_view typed, const Say& say) {
  const std::optional<std::int32_t> travel = ps::WholeNumber32(typed, UserDecimalSeparator());
  if (!travel || *travel < ps::kTravelLeast || *travel > ps::kTravelMost) {
    say("The travel is " + ps::TravelRangeText() + "; the stored one is shown again.");
    return false;
  }
  // Read afresh, so a limit changed since the last display counts. Faults are silenced here, and
  // an unusable limit counts as its default.
  const std::int32_t longest =
      ReadOptions(*store_, [](const std::string&) {}).Of(settings::OptionLongestMove);
  // A longest move of 0 sets no limit. With 5000, a travel of 5000 passes and 5001 is refused.
  if (longest > 0 && *travel > longest) {
    say("The travel of " + std::to_string(*travel) +
        " ms is refused: it is longer than the "
        "longest move (" +
        std::to_string(longest) +
        " ms, under Options), so a move across the "
        "whole travel would be refused. Raise or clear Longest move first.");
    return false;
  }
  try {
    store_->ProfileWrite(ProductIdentity::DriverID, ps::ValueTravel,
                         settings::IntToSetting(*travel), "");
  } catch (const ErrorRecord& failure) {
    say("The travel could not be stored: " + failure.Description());
    return false;
  }
  say("The travel is stored as " + std::to_string(*travel) +
      " ms: programs see it as MaxStep at their next call.");
  return true;
}

// The checks run from the general to the particular: no running move, a valid stored travel, then
// the number itself, whose upper bound is that travel.
bool PositionSettings::SetPosition(std::string_view typed, bool moveRuns, const Say& say) {
  if (moveRuns) {
    say("A move is running: the position can be set once it has ended.");
    return false;
  }
  // Taken from the store and not from the display, so the bound is the travel now in force.
  const std::optional<std::int32_t> travel = Read([](const std::string&) {}).travel;
  if (!travel) {
    say("Set the travel first: the position is counted within it.");
    return false;
  }
  const std::optional<std::int32_t> n = ps::WholeNumber32(typed, UserDecimalSeparator());
  // Both ends are allowed: with a travel of 20000, 0 and 20000 pass, -1 and 20001 do not. The test
  // for an empty result comes first because *n needs a value.
  if (!n || *n < 0 || *n > *travel) {
    say("The position is a whole number from 0 (fully in) to " + std::to_string(*travel) +
        " (fully out, the travel).");
    return false;
  }
  try {
    position_.Set(*n);
  } catch (const ErrorRecord& failure) {
    say("The position could not be set: " + failure.Description());
    return false;
  }
  say("The position is set to " + std::to_string(*n) + ".");
  return true;
}

// An ErrorRecord from the store becomes 0, the same answer as no move under way, so the caller
// needs no handler for it.
std::uint32_t PositionSettings::MoveUnderWay() {
  try {
    return position_.MoveUnderWay();
  } catch (const ErrorRecord&) {
    return 0;
  }
}

}  // namespace pextor::launcher
