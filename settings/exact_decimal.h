#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Exact decimal values as the settings are typed, so rounding never suffers from binary
// floating point ("2.50000000000000000001" is above the half, "1e-400" is not quite zero).
namespace pextor::settings {

// Value = (negative ? -1 : 1) * significand * 10^exponent, where significand holds the
// digits without leading or trailing zeros; empty means zero.
struct ExactDecimal {
  bool negative = false;
  std::string significand;
  std::int64_t exponent = 0;
};

struct ScannedDecimal {
  ExactDecimal value;
  std::size_t length = 0;  // characters taken from the text
};

// Reads the longest number at the start of text:
//   [+|-] digits [separator digits] [(e|E) [+|-] digits]
// where either digit run of the mantissa may be empty but not both. The exponent is
// taken only when it has digits. nullopt when the text starts with no number.
std::optional<ScannedDecimal> ScanDecimal(std::string_view text, std::string_view decimalSeparator);

// The number the whole of text is, with blanks (spaces, tabs) around it allowed; nullopt when
// text holds anything else. How every stored value is read.
std::optional<ExactDecimal> ScanWholeText(std::string_view text, std::string_view decimalSeparator);

enum class Rounding { NearestHalfEven, Floor };

// The rounded integer, or nullopt when its magnitude is far beyond any 16-bit value.
std::optional<std::int32_t> ToInteger(const ExactDecimal& value, Rounding rounding);

}  // namespace pextor::settings
