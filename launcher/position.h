#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/position_store.h"
#include "launcher/setup_steps.h"
#include "platform/profile_store.h"

namespace pextor::launcher {

// The absolute position as this program shows it: the option, the travel, the estimate the
// driver keeps and how sure it is. What cannot be read is shown as absent and said.
struct PositionView {
  bool absolute = false;
  std::optional<std::int32_t> travel;  // none while not stored or not valid
  std::int32_t estimate = 0;
  position::Certainty certainty = position::Certainty::NeverSet;
};

// What the driver's estimate is worth, in the user's words.
std::string CertaintyText(position::Certainty certainty);
// "Estimated position: 1234 of 20000 ms from fully in." or why there is none.
std::string EstimateText(const PositionView& view);

// The position values of the profile, for this program's Position part.
class PositionSettings {
 public:
  explicit PositionSettings(std::shared_ptr<ProfileStore> store);

  PositionView Read(const Say& say);
  // "AbsolutePosition" 1 or 0, said; turning it on without a travel says what to do next.
  bool StoreAbsolute(bool on, const Say& say);
  // The travel typed: a whole number of ms within its range, and not longer than a set
  // "LongestMove" (a move across the whole travel would then be refused). True when stored.
  bool StoreTravel(std::string_view typed, const Say& say);
  // The position typed, 0..travel, as the estimate (sure from now on); refused while
  // moveRuns (a move of any program is under way). True when set.
  bool SetPosition(std::string_view typed, bool moveRuns, const Say& say);
  // The process whose move is under way in the store, 0 when none.
  std::uint32_t MoveUnderWay();

 private:
  std::shared_ptr<ProfileStore> store_;
  position::PositionStore position_;
};

}  // namespace pextor::launcher
