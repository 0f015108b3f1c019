#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/profile_store.h"
#include "settings/settings.h"

// The absolute position as the profile keeps it, beside the settings and the options, so a
// second program, the next night and a reinstall see the same estimate.
namespace pextor::position {

// The three in the options' table (settings/options.h), read by its rule:
// 1 = the focuser reports an absolute position (an estimate); absent or 0 = relative.
inline constexpr std::string_view OptionAbsolutePosition = settings::OptionAbsolutePosition;
// The run from fully in to fully out, in ms at the set speed: kTravelLeast..kTravelMost.
inline constexpr std::string_view ValueTravel = settings::OptionTravel;
// Written by the driver: the estimate, 0..Travel, at the end of every move and when set.
inline constexpr std::string_view ValueEstimatedPosition = settings::OptionEstimatedPosition;
// And the driver's own two, which no user sets:
// Written by the driver: the id of the process whose move is under way, 0 when none. Left
// non-zero by a move that never reached its end (the program ended during it).
inline constexpr std::string_view ValueMoveUnderWay = "MoveUnderWay";
// Written by the driver: 1 once a connect has found such a move; 0 again when set.
inline constexpr std::string_view ValuePositionUncertain = "PositionUncertain";

enum class Certainty {
  Sure,           // every move since it was set ended by the driver's own stop, Halt or disconnect
  NeverSet,       // nothing (readable) is stored: it reads 0
  MoveDidNotEnd,  // a move did not end normally: the estimate is from before it
};

struct Estimate {
  std::int32_t position;  // within 0..Travel
  Certainty certainty;
};

// A whole number in the settings' text form (blanks around, optional sign, digits, the
// user's decimal separator, exponent) read into 32 bits: "2.0" and "2e3" are whole, "2.5" is
// not. Nullopt for any other text and for a magnitude beyond 999999999.
std::optional<std::int32_t> WholeNumber32(std::string_view text, std::string_view decimalSeparator);

// The stored position values over the object's profile store, shared with the runs it starts, used
// from the client's threads and from the motor's stop (at the end of a move). A failure of the
// store passes through as its ErrorRecord.
class PositionStore {
 public:
  PositionStore(std::shared_ptr<ProfileStore> store, std::uint32_t processId);

  // "AbsolutePosition" is 1; an unreadable value fails as the options do.
  bool On();
  // "Travel"; absent or not a whole number in range raises TravelNeeded(memberText).
  std::int32_t Travel(std::string_view memberText);
  // The stored estimate, clamped into 0..travel, and how sure it is.
  Estimate Read(std::int32_t travel);
  // The process whose move is under way, 0 when none.
  std::uint32_t MoveUnderWay();

  // Before the motor starts: the move is this process's until MoveEnded.
  void MoveBegins();
  // Where the move left the focuser; the move is over.
  void MoveEnded(std::int32_t position);
  // The position set by the user: sure from now on.
  void Set(std::int32_t position);
  // At connect: a move left under way by a program that ended makes the estimate uncertain.
  // True when it found one.
  bool TakeOverUnfinishedMove();

 private:
  std::optional<std::int32_t> ReadWhole(std::string_view name);
  void Write(std::string_view name, std::int64_t value);

  std::shared_ptr<ProfileStore> store_;
  const std::uint32_t processId_;
};

}  // namespace pextor::position
