/*
 * Builds the log's texts from values alone, keeping no state between calls. The small formatted
 * parts go through Formatted and its fixed buffer, and the callers add texts of free length
 * themselves. WriteStamp produces the same stamp as StampedLine for ordinary clock values, but
 * without the C library.
 */
#include "platform/diagnostic_text.h"

#include <cstdio>

namespace pextor::diagnostics {

namespace {

// The result must stay below 64 characters: snprintf returns the length the full text would have
// had, and that length is used to read the buffer.
std::string Formatted(const char* format, auto... values) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, length < 0 ? 0 : static_cast<std::size_t>(length));
}

}  // namespace

std::string StampedLine(const LocalMoment& at, std::string_view text) {
  std::string line =
      Formatted("%02d:%02d:%02d.%03d ", at.hour, at.minute, at.second, at.millisecond);
  // Keeps one entry on one line; a "\r\n" inside the text becomes two blanks.
  for (const char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  line += "\r\n";
  return line;
}

void WriteStamp(const LocalMoment& at, char (&stamp)[kStampLength + 1]) noexcept {
  // By hand: the C library's formatting may take a lock.
  const auto digits = [](char* into, int value, int count) {
    value = value < 0 ? 0 : value;
    // Fills from the right, so 7 with count 3 gives "007". A value with too many digits keeps its
    // last ones, and a negative one was made 0 above, so the stamp's width never changes.
    for (int i = count - 1; i >= 0; --i, value /= 10) into[i] = static_cast<char>('0' + value % 10);
  };
  digits(stamp, at.hour, 2);
  stamp[2] = ':';
  digits(stamp + 3, at.minute, 2);
  stamp[5] = ':';
  digits(stamp + 6, at.second, 2);
  stamp[8] = '.';
  digits(stamp + 9, at.millisecond, 3);
  stamp[12] = ' ';
  stamp[13] = '\0';
}

std::string LogFolderName(const LocalMoment& day) {
  return Formatted("Logs %04d-%02d-%02d", day.year, day.month, day.day);
}

std::string LogFileName(std::string_view program, const LocalMoment& at) {
  std::string name = "PEXTOR.Focuser.";
  for (const char c : program) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters, and UTF-8 names would lose their letters.
    const bool unfit = static_cast<unsigned char>(c) < 0x20 ||
                       std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
    name += unfit ? '_' : c;
  }
  if (program.empty()) name += "program";
  // 21:04:07.035 gives ".2104.07035.txt".
  name += Formatted(".%02d%02d.%02d%03d.txt", at.hour, at.minute, at.second, at.millisecond);
  return name;
}

bool SameDay(const LocalMoment& a, const LocalMoment& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string CallText(std::string_view member, std::string_view arguments, std::string_view outcome,
                     std::chrono::nanoseconds took) {
  std::string text = CallText(member, arguments, outcome);
  // Nanoseconds to milliseconds: 1234567 is shown as " (1.23 ms)".
  text += Formatted(" (%.2f ms)", static_cast<double>(took.count()) / 1e6);
  return text;
}

std::string CallText(std::string_view member, std::string_view arguments,
                     std::string_view outcome) {
  std::string text(member);
  if (!arguments.empty()) {
    text += '(';
    text += arguments;
    text += ')';
  }
  text += " -> ";
  text += outcome;
  return text;
}

std::string ErrorOutcome(std::int32_t number, std::string_view description) {
  // 6 gives "error 6". A COM error is negative as a signed number and fails the range test, so the
  // cast shows its bits, as in "error 0x80040400"; 0 takes the hex form too.
  std::string text = number >= 1 && number <= 0xFFFF
                         ? "error " + std::to_string(number)
                         : Formatted("error 0x%08X", static_cast<std::uint32_t>(number));
  if (!description.empty()) {
    text += ' ';
    text += description;
  }
  return text;
}

std::string ShownBoolean(std::int16_t value) {
  if (value == 0) return "False";
  if (value == -1) return "True";
  return "True (" + std::to_string(value) + ")";
}

std::string Shown(double x) { return Formatted("%.15g", x); }

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  if (text.size() <= kLongestQuote) {
    quoted += text;
  } else {
    // Cut before a character, not inside one.
    std::size_t cut = kLongestQuote;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // If a three-byte character begins at byte 63, byte 64 is a continuation byte, so the cut
    // steps back to 63 and the whole character is left out.
    quoted += text.substr(0, cut);
    quoted += "...";
  }
  quoted += '"';
  return quoted;
}

}  // namespace pextor::diagnostics
