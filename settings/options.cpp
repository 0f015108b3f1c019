/*
 * Turns one stored profile value into the option value in force. ReadOption fetches the value and
 * the user's decimal separator, and OptionOfStored picks the path by kind: text is parsed to an
 * exact integer first, a number goes straight to the range check, and an unreadable value becomes
 * a fault. Faults travel inside the OptionValue; OptionInForce is where one may be thrown.
 */
#include "settings/options.h"

#include <limits>

#include "platform/error_constants.h"
#include "platform/user_locale.h"
#include "settings/exact_decimal.h"

namespace pextor::settings {

namespace ec = ErrorConstants;

namespace {

// The exact value when the text is a whole number that fits in 64 bits; none otherwise
// (no number, a fraction, or far too large).
std::optional<std::int64_t> WholeNumber(std::string_view text, std::string_view separator) {
  const std::optional<ExactDecimal> scanned = ScanWholeText(text, separator);
  if (!scanned) return std::nullopt;
  const ExactDecimal& value = *scanned;
  // Zero is settled before the exponent is looked at, so "0.00" counts as whole whatever exponent
  // comes with it.
  if (value.significand.empty()) return 0;
  // The significand has no trailing zeros: a negative exponent leaves a fraction.
  if (value.exponent < 0) return std::nullopt;
  // Digits plus appended zeros give the length of the number. At most 18 digits stay below 10^18,
  // so the loops below cannot overflow 64 bits.
  if (static_cast<std::int64_t>(value.significand.size()) + value.exponent > 18) {
    return std::nullopt;
  }
  // "1.5e3" arrives as significand "15" with exponent 2: the first loop gives 15, the second 1500.
  std::int64_t magnitude = 0;
  for (const char c : value.significand) magnitude = magnitude * 10 + (c - '0');
  for (std::int64_t i = 0; i < value.exponent; ++i) magnitude *= 10;
  return value.negative ? -magnitude : magnitude;
}

OptionValue Unusable(const OptionRow& row, std::string_view stored, std::string_view why) {
  OptionValue option;
  option.value = row.byDefault;
  option.fault = ec::OptionUnusable(row.name, stored, why, OptionValuesText(row),
                                    row.kind == OptionKind::Switch);
  return option;
}

OptionValue InRange(const OptionRow& row, std::optional<std::int64_t> value,
                    std::string_view shown) {
  // Compared in 64 bits before the cast, so 3000000000 is refused rather than wrapped. Text that
  // gave no whole number ends here too, with no separate reason.
  if (!value || *value < row.lowest || *value > row.highest) return Unusable(row, shown, {});
  OptionValue option;
  option.value = static_cast<std::int32_t>(*value);
  option.stored = true;
  return option;
}

}  // namespace

std::string OptionValuesText(const OptionRow& row) {
  if (row.kind == OptionKind::Switch) return "0 or 1";
  return "a whole number from " + std::to_string(row.lowest) + " to " + std::to_string(row.highest);
}

OptionValue OptionOfStored(const OptionRow& row, const StoredValue& stored,
                           std::string_view decimalSeparator) {
  switch (stored.kind) {
    case StoredValue::Kind::Absent:
      break;
    case StoredValue::Kind::Text:
      return InRange(row, WholeNumber(stored.text, decimalSeparator),
                     "\"" + ec::QuotedName(stored.text) + "\"");
    case StoredValue::Kind::Number:
      return InRange(row, std::int64_t{stored.number},
                     "the number " + std::to_string(stored.number));
    case StoredValue::Kind::Unreadable:
      // Here the text is the reason the read failed, not a value to quote.
      return Unusable(row, {}, stored.text);
  }
  OptionValue absent;
  absent.value = row.byDefault;
  return absent;
}

OptionValue ReadOption(ProfileStore& store, std::string_view driverId, const OptionRow& row) {
  return OptionOfStored(row, store.ReadValue(driverId, row.name), UserDecimalSeparator());
}

std::int32_t OptionInForce(ProfileStore& store, std::string_view driverId, const OptionRow& row) {
  OptionValue option = ReadOption(store, driverId, row);
  // A switch's fault is dropped here, leaving the row's default that Unusable filled in.
  if (option.fault && row.kind == OptionKind::Number) throw *option.fault;
  return option.value;
}

}  // namespace pextor::settings
