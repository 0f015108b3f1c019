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
// "HH:MM:SS.mmm " into a buffer of at least kStampLength + 1 bytes, without allocating (for
// the process's last moments, when the heap may be held by a thread that was ended).
inline constexpr std::size_t kStampLength = 13;
void WriteStamp(const LocalMoment& at, char (&stamp)[kStampLength + 1]) noexcept;
// The day's folder below "ASCOM": "Logs yyyy-mm-dd".
std::string LogFolderName(const LocalMoment& day);
// A log file of a program begun at: "PEXTOR.Focuser.<program>.HHMM.SSmmm.txt"; program is the
// program file's name without its extension, with what a file name cannot hold replaced by
// "_" (and "program" when empty).
std::string LogFileName(std::string_view program, const LocalMoment& at);
// True when both moments fall on the same calendar day.
bool SameDay(const LocalMoment& a, const LocalMoment& b);

// One call: "member(arguments) -> outcome (t ms)", without the parentheses when there are
// no arguments; t with two decimals.
std::string CallText(std::string_view member, std::string_view arguments, std::string_view outcome,
                     std::chrono::nanoseconds took);
// The same without the time, for a call that is not timed.
std::string CallText(std::string_view member, std::string_view arguments, std::string_view outcome);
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
// A Boolean as the client's language writes it: "True" (-1, or any other number than 0, which
// the driver takes for True, shown with it: "True (1)") or "False".
std::string ShownBoolean(std::int16_t value);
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
