#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A second, deliberately different reading of the setting numbers, for the fuzz targets to
// check the real conversions against: a table-driven automaton for the grammar and plain
// fixed-point digit strings for the value, where the library uses a cursor scanner and a
// normalized significand with an exponent.
namespace pextor::fuzzing {

// What a conversion gives: a value, or the number of the error it raises.
struct Outcome {
  std::optional<std::int16_t> value;
  std::int32_t error = 0;

  bool operator==(const Outcome&) const = default;
  std::string Describe() const;
};

Outcome ModelSettingToInt(std::string_view text, char decimalSeparator);
Outcome ModelLeadingNumber(std::string_view text);

// The text with control characters and non-ASCII bytes shown as \xNN.
std::string Escaped(std::string_view text);

}  // namespace pextor::fuzzing
