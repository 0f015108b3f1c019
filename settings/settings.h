#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The four stored settings: names, text forms and conversions. Pure functions.
namespace pextor::settings {

inline constexpr std::string_view SettingSpeed = "Speed";
inline constexpr std::string_view SettingReversed = "Reversed";
inline constexpr std::string_view SettingPWMFreq = "PWMFreq";
inline constexpr std::string_view SettingLEDEnabled = "LEDEnabled";

// The names of the options beside the four settings; settings/options.h has their table
// and the rule that reads them.
inline constexpr std::string_view OptionAsynchronousMove = "AsynchronousMove";
inline constexpr std::string_view OptionDiagnosticLog = "DiagnosticLog";
inline constexpr std::string_view OptionLongestMove = "LongestMove";
// The absolute position (driver/position_store.h): 1 = an absolute focuser whose position is
// the driver's estimate; the run from fully in to fully out in ms; the estimate, written by
// the driver.
inline constexpr std::string_view OptionAbsolutePosition = "AbsolutePosition";
inline constexpr std::string_view OptionTravel = "Travel";
inline constexpr std::string_view OptionEstimatedPosition = "EstimatedPosition";

// Why a text gives no setting number.
enum class NumberFault { None, NotANumber, OutOfRange };
struct SettingNumber {
  std::int16_t value = 0;  // valid when fault is None
  NumberFault fault = NumberFault::None;
};

// Decimal digits of n, preceded by one space when n >= 0, by '-' when negative.
std::string IntToSetting(std::int32_t n);

// Blanks around allowed; optional sign, digits, optional fraction with decimalSeparator,
// optional exponent; rounded to nearest, halves to even; signed 16-bit range.
// Throws ErrorRecord 13 (Type mismatch) for empty or non-numeric text, 6 (Overflow) when
// out of range.
std::int16_t SettingToInt(std::string_view text, std::string_view decimalSeparator);
// The same conversion without raising, for readers that report the fault in their own words.
SettingNumber ConvertSetting(std::string_view text, std::string_view decimalSeparator);

// The leading-number reading: blanks, tabs and line feeds ignored wherever they stand, the
// longest numeric prefix with '.' as separator (0 when none), rounded down, signed 16-bit.
// Throws ErrorRecord 6 (Overflow) out of range.
std::int16_t LeadingNumber(std::string_view text);
SettingNumber ConvertLeadingNumber(std::string_view text);

}  // namespace pextor::settings
