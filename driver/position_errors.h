#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/position_estimate.h"
#include "driver/position_store.h"
#include "platform/error_constants.h"

// The errors of the absolute position, in the driver's numbers and style.
namespace pextor::position {

// The ASCOM standard's "invalid value", which this driver's "not connected" shares.
inline constexpr std::int32_t ErrInvalidValue = ErrorConstants::ErrNotConnected;
inline constexpr std::string_view ActionSetPosition = "SetPosition";

inline std::string TravelRangeText() {
  return "a whole number of milliseconds from " + std::to_string(kTravelLeast) + " to " +
         std::to_string(kTravelMost);
}

// memberText without a trailing space, e.g. "Property Let Link"; stored is the text found,
// empty when absent.
inline ErrorRecord TravelNeeded(std::string_view memberText, std::string_view stored) {
  const std::string found =
      stored.empty()
          ? std::string("is not stored")
          : "is stored as \"" + ErrorConstants::QuotedName(stored) + "\", not " + TravelRangeText();
  return ErrorConstants::MakeError(
      ErrInvalidValue,
      std::string(memberText) + " cannot be served: the option \"" +
          std::string(OptionAbsolutePosition) + "\" is 1, but \"" + std::string(ValueTravel) +
          "\" " + found + ". Set the travel (" + TravelRangeText() +
          ", the run from fully in to fully out) in PEXTOR Focuser Setup, or set \"" +
          std::string(OptionAbsolutePosition) + "\" to 0.");
}

// SetPosition's parameter, as the client passed it, outside 0..travel or not a number.
inline ErrorRecord PositionOutOfRange(std::string_view parameter, std::int32_t travel) {
  return ErrorConstants::MakeError(
      ErrInvalidValue, "Method Action \"" + std::string(ActionSetPosition) + "\" \"" +
                           ErrorConstants::QuotedName(parameter) +
                           "\" is out of range: the position is a whole number from 0 to " +
                           std::to_string(travel) + " (\"" + std::string(ValueTravel) + "\").");
}

// An absolute Move whose run from start (steps ms, signed) is longer than "LongestMove": the
// user's limit wins over a target.
inline ErrorRecord LegLongerThanAllowed(std::int32_t target, std::int32_t start, std::int32_t steps,
                                        std::int32_t longestMs) {
  const std::int64_t ms = steps < 0 ? -std::int64_t{steps} : steps;
  return ErrorConstants::MakeError(ErrorConstants::ErrMoveOutOfRange,
                                   "Method Move Position " + std::to_string(target) +
                                       " is out of range: the run there from " +
                                       std::to_string(start) + " is " + std::to_string(ms) +
                                       " ms, and the option \"LongestMove\" allows at most " +
                                       std::to_string(longestMs) + " ms in either direction.");
}

}  // namespace pextor::position
