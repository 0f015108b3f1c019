#include "platform/diagnostic_text.h"

#include <cstdio>

namespace pextor::diagnostics {

namespace {

std::string Formatted(const char* format, auto... values) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, length < 0 ? 0 : static_cast<std::size_t>(length));
}

}  // namespace

std::string StampedLine(const LocalMoment& at, std::string_view text) {
  std::string line =
      Formatted("%02d:%02d:%02d.%03d ", at.hour, at.minute, at.second, at.millisecond);
  for (const char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  line += "\r\n";
  return line;
}

std::string LogFolderName(const LocalMoment& day) {
  return Formatted("Logs %04d-%02d-%02d", day.year, day.month, day.day);
}

std::string LogFileName(const LocalMoment& at) {
  return Formatted("PEXTOR.Focuser.%02d%02d.%02d%03d.txt", at.hour, at.minute, at.second,
                   at.millisecond);
}

bool SameDay(const LocalMoment& a, const LocalMoment& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string CallText(std::string_view member, std::string_view arguments, std::string_view outcome,
                     std::chrono::nanoseconds took) {
  std::string text(member);
  if (!arguments.empty()) {
    text += '(';
    text += arguments;
    text += ')';
  }
  text += " -> ";
  text += outcome;
  text += Formatted(" (%.2f ms)", static_cast<double>(took.count()) / 1e6);
  return text;
}

std::string ErrorOutcome(std::int32_t number, std::string_view description) {
  std::string text = number >= 1 && number <= 0xFFFF
                         ? "error " + std::to_string(number)
                         : Formatted("error 0x%08X", static_cast<std::uint32_t>(number));
  if (!description.empty()) {
    text += ' ';
    text += description;
  }
  return text;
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
    quoted += text.substr(0, cut);
    quoted += "...";
  }
  quoted += '"';
  return quoted;
}

}  // namespace pextor::diagnostics
