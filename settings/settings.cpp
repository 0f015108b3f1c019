#include "settings/settings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/error_constants.h"
#include "settings/exact_decimal.h"

// One grammar of numbers serves both readings (see ScanDecimal): "5." and ".5" are
// numbers, a sign must touch its digits ("- 5" is not one), an exponent needs digits
// ("1e" is not one), and there are no hexadecimal forms or digit grouping ("&H10",
// "1,000" with a point as separator are not numbers).
namespace pextor::settings {

namespace {

SettingNumber ToInt16(const ExactDecimal& value, Rounding rounding) {
  const std::optional<std::int32_t> n = ToInteger(value, rounding);
  if (!n || *n < std::numeric_limits<std::int16_t>::min() ||
      *n > std::numeric_limits<std::int16_t>::max()) {
    return {.fault = NumberFault::OutOfRange};
  }
  return {.value = static_cast<std::int16_t>(*n)};
}

std::int16_t ValueOrRaise(const SettingNumber& number) {
  switch (number.fault) {
    case NumberFault::None:
      break;
    case NumberFault::NotANumber:
      throw ErrorConstants::TypeMismatch();
    case NumberFault::OutOfRange:
      throw ErrorConstants::Overflow();
  }
  return number.value;
}

}  // namespace

std::string IntToSetting(std::int32_t n) {
  // Widened first: the magnitude of the lowest 32-bit value does not fit in 32 bits.
  const std::int64_t wide = n;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

SettingNumber ConvertSetting(std::string_view text, std::string_view decimalSeparator) {
  const std::optional<ExactDecimal> value = ScanWholeText(text, decimalSeparator);
  if (!value) return {.fault = NumberFault::NotANumber};
  return ToInt16(*value, Rounding::NearestHalfEven);
}

std::int16_t SettingToInt(std::string_view text, std::string_view decimalSeparator) {
  return ValueOrRaise(ConvertSetting(text, decimalSeparator));
}

SettingNumber ConvertLeadingNumber(std::string_view text) {
  // Only these three are dropped; a carriage return ends the number like any other text.
  std::string packed(text);
  std::erase_if(packed, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
  const std::optional<ScannedDecimal> scanned = ScanDecimal(packed, ".");
  if (!scanned) return {.value = 0};
  return ToInt16(scanned->value, Rounding::Floor);
}

std::int16_t LeadingNumber(std::string_view text) {
  return ValueOrRaise(ConvertLeadingNumber(text));
}

}  // namespace pextor::settings
