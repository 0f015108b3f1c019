#pragma once
#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// The diagnostic log's texts: its lines, its folder and file names. Pure functions.
namespace pextor::diagnostics {

// A moment as the local clock shows it.
struct LocalMoment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "HH:MM:SS.mmm text" and a line end; line breaks inside text become blanks.
std::string StampedLine(const LocalMoment& at, std::string_view text);
// The day's folder below "ASCOM": "Logs yyyy-mm-dd".
std::string LogFolderName(const LocalMoment& day);
// A log file begun at: "PEXTOR.Focuser.HHMM.SSmmm.txt".
std::string LogFileName(const LocalMoment& at);
// True when both moments fall on the same calendar day.
bool SameDay(const LocalMoment& a, const LocalMoment& b);

// One call: "member(arguments) -> outcome (t ms)", without the parentheses when there are
// no arguments; t with two decimals.
std::string CallText(std::string_view member, std::string_view arguments, std::string_view outcome,
                     std::chrono::nanoseconds took);
// The outcome of a failed call: "error <number> <description>", the number in decimal when
// it is a runtime error number (1 to 65535), else as 0x and eight hex digits.
std::string ErrorOutcome(std::int32_t number, std::string_view description);
// The outcome of a call that succeeded without a result.
inline constexpr std::string_view kDone = "ok";

// Argument and result texts: numbers in decimal, texts in double quotes.
template <std::integral Number>
std::string Shown(Number n) {
  return std::to_string(n);
}
std::string Shown(double x);
// A text longer than kLongestQuote bytes is cut there (before a character) and ends in "...".
inline constexpr std::size_t kLongestQuote = 64;
std::string Quoted(std::string_view text);
// The texts joined by ", ".
template <typename... Texts>
std::string Joined(const Texts&... texts) {
  std::string joined;
  ((joined += (joined.empty() ? "" : ", "), joined += texts), ...);
  return joined;
}

}  // namespace pextor::diagnostics
