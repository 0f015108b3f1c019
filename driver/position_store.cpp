#include "driver/position_store.h"

#include <limits>
#include <string>
#include <utility>

#include "driver/position_errors.h"
#include "driver/position_estimate.h"
#include "platform/user_locale.h"
#include "product_identity.h"
#include "settings/exact_decimal.h"
#include "settings/options.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace pextor::position {

std::optional<std::int32_t> WholeNumber32(std::string_view text,
                                          std::string_view decimalSeparator) {
  const auto scanned = settings::ScanWholeText(text, decimalSeparator);
  if (!scanned) return std::nullopt;
  // The significand holds no trailing zeros: the value is whole when nothing is after the point.
  if (!scanned->significand.empty() && scanned->exponent < 0) return std::nullopt;
  return settings::ToInteger(*scanned, settings::Rounding::NearestHalfEven);
}

PositionStore::PositionStore(std::shared_ptr<ProfileStore> store, std::uint32_t processId)
    : store_(std::move(store)), processId_(processId) {}

bool PositionStore::On() {
  // A switch that cannot be used counts as off, as every switch does.
  return settings::OptionInForce(*store_, ProductIdentity::DriverID,
                                 settings::OptionNamed(OptionAbsolutePosition)) == 1;
}

std::int32_t PositionStore::Travel(std::string_view memberText) {
  const StoredValue stored = store_->ReadValue(ProductIdentity::DriverID, ValueTravel);
  const settings::OptionValue travel =
      settings::OptionOfStored(settings::OptionNamed(ValueTravel), stored, UserDecimalSeparator());
  if (stored.kind == StoredValue::Kind::Unreadable) throw *travel.fault;
  if (!travel.stored || travel.value < kTravelLeast) {
    std::string shown;
    if (stored.kind == StoredValue::Kind::Text) shown = stored.text;
    if (stored.kind == StoredValue::Kind::Number) shown = std::to_string(stored.number);
    throw TravelNeeded(memberText, shown);
  }
  return travel.value;
}

std::optional<std::int32_t> PositionStore::ReadWhole(std::string_view name) {
  // One value, read whole without waiting for another user of the profile (Position reads it).
  const StoredValue stored = store_->ReadValue(ProductIdentity::DriverID, name);
  switch (stored.kind) {
    case StoredValue::Kind::Text:
      return WholeNumber32(stored.text, UserDecimalSeparator());
    case StoredValue::Kind::Number:
      return static_cast<std::int32_t>(stored.number);
    case StoredValue::Kind::Absent:
    case StoredValue::Kind::Unreadable:
      break;
  }
  return std::nullopt;
}

void PositionStore::Write(std::string_view name, std::int64_t value) {
  // Ids and positions are written as the settings are; a process id above the 32-bit signed
  // range is kept as its negative twin, which still is not 0.
  store_->ProfileWrite(ProductIdentity::DriverID, name,
                       settings::IntToSetting(static_cast<std::int32_t>(value)), "");
}

Estimate PositionStore::Read(std::int32_t travel) {
  const settings::OptionValue stored = settings::ReadOption(
      *store_, ProductIdentity::DriverID, settings::OptionNamed(ValueEstimatedPosition));
  if (!stored.stored) return Estimate{0, Certainty::NeverSet};
  const bool uncertain = ReadWhole(ValuePositionUncertain).value_or(0) == 1;
  return Estimate{Clamped(stored.value, travel),
                  uncertain ? Certainty::MoveDidNotEnd : Certainty::Sure};
}

std::uint32_t PositionStore::MoveUnderWay() {
  return static_cast<std::uint32_t>(ReadWhole(ValueMoveUnderWay).value_or(0));
}

void PositionStore::MoveBegins() { Write(ValueMoveUnderWay, processId_); }

void PositionStore::MoveEnded(std::int32_t position) {
  Write(ValueEstimatedPosition, position);
  Write(ValueMoveUnderWay, 0);
}

void PositionStore::Set(std::int32_t position) {
  Write(ValueEstimatedPosition, position);
  Write(ValuePositionUncertain, 0);
  Write(ValueMoveUnderWay, 0);
}

bool PositionStore::TakeOverUnfinishedMove() {
  if (MoveUnderWay() == 0) return false;
  Write(ValuePositionUncertain, 1);
  Write(ValueMoveUnderWay, 0);
  return true;
}

}  // namespace pextor::position
