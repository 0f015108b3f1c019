#include "settings/exact_decimal.h"

#include <utility>

#include <algorithm>

namespace pextor::settings {

namespace {

// Exponents are saturated here: beyond it every non-zero mantissa of any text that fits
// in memory is far out of range or far below one half, so the result no longer changes.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000;
// Integer parts with more digits than this are reported as out of range.
constexpr std::int64_t kMaxIntegerDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Reads an exponent "e[sign]digits" at pos; leaves pos unchanged when there is none.
std::optional<std::int64_t> TakeExponent(std::string_view text, std::size_t& pos) {
  std::size_t p = pos;
  if (p >= text.size() || (text[p] != 'e' && text[p] != 'E')) return std::nullopt;
  ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  const std::string_view digits = TakeDigits(text, p);
  if (digits.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    magnitude = std::min(kExponentLimit, magnitude * 10 + (c - '0'));
  }
  pos = p;
  return negative ? -magnitude : magnitude;
}

ExactDecimal Normalized(bool negative, std::string digits, std::int64_t exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return ExactDecimal{};
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  return ExactDecimal{negative, digits.substr(first, last - first + 1), exponent};
}

// Where the fractional part stands against one half.
enum class Fraction { Zero, BelowHalf, Half, AboveHalf };

Fraction ClassifyFraction(std::string_view fractionDigits, bool hasLeadingZeros) {
  // The significand has no trailing zeros, so any fraction digits make it non-zero.
  if (fractionDigits.empty()) return Fraction::Zero;
  if (hasLeadingZeros || fractionDigits.front() < '5') return Fraction::BelowHalf;
  if (fractionDigits.front() > '5' || fractionDigits.size() > 1) return Fraction::AboveHalf;
  return Fraction::Half;
}

}  // namespace

std::optional<ScannedDecimal> ScanDecimal(std::string_view text,
                                          std::string_view decimalSeparator) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::string_view integerDigits = TakeDigits(text, pos);
  std::string_view fractionDigits;
  if (!decimalSeparator.empty() && text.substr(pos).starts_with(decimalSeparator)) {
    std::size_t afterSeparator = pos + decimalSeparator.size();
    fractionDigits = TakeDigits(text, afterSeparator);
    // A lone separator belongs to the number only when the mantissa has a digit.
    if (!integerDigits.empty() || !fractionDigits.empty()) pos = afterSeparator;
  }
  if (integerDigits.empty() && fractionDigits.empty()) return std::nullopt;
  const std::int64_t exponent = TakeExponent(text, pos).value_or(0);

  std::string digits(integerDigits);
  digits.append(fractionDigits);
  const auto fractionLength = static_cast<std::int64_t>(fractionDigits.size());
  return ScannedDecimal{Normalized(negative, std::move(digits), exponent - fractionLength), pos};
}

std::optional<ExactDecimal> ScanWholeText(std::string_view text,
                                          std::string_view decimalSeparator) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::optional<ScannedDecimal> scanned = ScanDecimal(text, decimalSeparator);
  if (!scanned || scanned->length != text.size()) return std::nullopt;
  return std::move(scanned->value);
}

std::optional<std::int32_t> ToInteger(const ExactDecimal& value, Rounding rounding) {
  const std::string& digits = value.significand;
  if (digits.empty()) return 0;
  // Number of digits before the decimal point; negative when zeros follow the point first.
  const std::int64_t pointPosition = static_cast<std::int64_t>(digits.size()) + value.exponent;
  if (pointPosition > kMaxIntegerDigits) return std::nullopt;

  std::int32_t magnitude = 0;
  std::string_view fraction = digits;
  if (pointPosition > 0) {
    const auto integerLength = std::min(static_cast<std::size_t>(pointPosition), digits.size());
    for (const char c : fraction.substr(0, integerLength)) magnitude = magnitude * 10 + (c - '0');
    for (std::int64_t i = static_cast<std::int64_t>(integerLength); i < pointPosition; ++i) {
      magnitude *= 10;
    }
    fraction.remove_prefix(integerLength);
  }

  const Fraction part = ClassifyFraction(fraction, pointPosition < 0);
  bool up = false;
  switch (rounding) {
    case Rounding::NearestHalfEven:
      up = part == Fraction::AboveHalf || (part == Fraction::Half && magnitude % 2 != 0);
      break;
    case Rounding::Floor:
      up = value.negative && part != Fraction::Zero;
      break;
  }
  if (up) ++magnitude;
  return value.negative ? -magnitude : magnitude;
}

}  // namespace pextor::settings
