#include "number_model.h"

#include <array>
#include <cstdio>

namespace pextor::fuzzing {

namespace {

constexpr std::int32_t kOverflow = 6;
constexpr std::int32_t kTypeMismatch = 13;

enum Token { Sign, Digit, Point, Exp, Blank, Other, kTokens };
enum State {
  Start,         // blanks before the number
  MantissaSign,  // after the sign
  IntDigits,     // accepting
  BarePoint,     // a point with no digit before it
  FracDigits,    // accepting: after the point, digits before it or after it
  ExpMark,
  ExpSign,
  ExpDigits,  // accepting
  Trailing,   // accepting: blanks after the number
  Dead,
  kStates
};

// clang-format off
constexpr std::array<std::array<State, kTokens>, kStates> kNext = {{
  //            Sign          Digit       Point       Exp      Blank     Other
  /* Start */  {MantissaSign, IntDigits,  BarePoint,  Dead,    Start,    Dead},
  /* MSign */  {Dead,         IntDigits,  BarePoint,  Dead,    Dead,     Dead},
  /* Int   */  {Dead,         IntDigits,  FracDigits, ExpMark, Trailing, Dead},
  /* BareP */  {Dead,         FracDigits, Dead,       Dead,    Dead,     Dead},
  /* Frac  */  {Dead,         FracDigits, Dead,       ExpMark, Trailing, Dead},
  /* EMark */  {ExpSign,      ExpDigits,  Dead,       Dead,    Dead,     Dead},
  /* ESign */  {Dead,         ExpDigits,  Dead,       Dead,    Dead,     Dead},
  /* EDig  */  {Dead,         ExpDigits,  Dead,       Dead,    Trailing, Dead},
  /* Trail */  {Dead,         Dead,       Dead,       Dead,    Trailing, Dead},
  /* Dead  */  {Dead,         Dead,       Dead,       Dead,    Dead,     Dead},
}};
// clang-format on

bool Accepting(State s) {
  return s == IntDigits || s == FracDigits || s == ExpDigits || s == Trailing;
}

Token Classify(char c, char point) {
  if (c == point) return Point;
  if (c == '+' || c == '-') return Sign;
  if (c >= '0' && c <= '9') return Digit;
  if (c == 'e' || c == 'E') return Exp;
  if (c == ' ' || c == '\t') return Blank;
  return Other;
}

struct Parts {
  bool negative = false;
  std::string integer;
  std::string fraction;
  bool exponentNegative = false;
  std::string exponent;
};

// Length of the longest prefix the automaton accepts; nullopt when none.
std::optional<std::size_t> LongestAccepted(std::string_view text, char point) {
  std::optional<std::size_t> longest;
  State s = Start;
  for (std::size_t i = 0; i < text.size() && s != Dead; ++i) {
    s = kNext[s][Classify(text[i], point)];
    if (Accepting(s)) longest = i + 1;
  }
  return longest;
}

// Splits an accepted text into its parts by the state each character leads to.
Parts Split(std::string_view accepted, char point) {
  Parts parts;
  State s = Start;
  for (const char c : accepted) {
    s = kNext[s][Classify(c, point)];
    if (s == MantissaSign) parts.negative = c == '-';
    if (s == ExpSign) parts.exponentNegative = c == '-';
    if (Classify(c, point) != Digit) continue;
    if (s == IntDigits) parts.integer += c;
    if (s == FracDigits) parts.fraction += c;
    if (s == ExpDigits) parts.exponent += c;
  }
  return parts;
}

enum class Mode { Nearest, Floor };

Outcome Fits(bool negative, long long magnitude) {
  const long long v = negative ? -magnitude : magnitude;
  if (v < -32768 || v > 32767) return Outcome{std::nullopt, kOverflow};
  return Outcome{static_cast<std::int16_t>(v), 0};
}

Outcome Evaluate(const Parts& p, Mode mode) {
  if ((p.integer + p.fraction).find_first_not_of('0') == std::string::npos) return Fits(false, 0);

  const std::size_t expStart = p.exponent.find_first_not_of('0');
  const std::string expDigits = expStart == std::string::npos ? "" : p.exponent.substr(expStart);
  const long long digitCount = static_cast<long long>(p.integer.size() + p.fraction.size());
  // Beyond this the non-zero mantissa is at least 10^12 or below 10^-12 whatever its digits.
  const long long reach = digitCount + 12;
  long long e = 0;
  if (expDigits.size() > 12) {
    e = reach + 1;
  } else if (!expDigits.empty()) {
    e = std::stoll(expDigits);
  }
  if (e > reach) {
    if (!p.exponentNegative) return Outcome{std::nullopt, kOverflow};
    // A tiny value: zero to the nearest, -1 or 0 down.
    return Fits(p.negative, mode == Mode::Floor && p.negative ? 1 : 0);
  }
  if (p.exponentNegative) e = -e;

  // The value written out in fixed point, the point shifted by the exponent.
  std::string digits = p.integer + p.fraction;
  long long point = static_cast<long long>(p.integer.size()) + e;
  if (point < 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (point > static_cast<long long>(digits.size())) {
    digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(point));
  std::string rest = digits.substr(static_cast<std::size_t>(point));
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size()
                                                                   : whole.find_first_not_of('0'));
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  if (whole.size() > 7) return Outcome{std::nullopt, kOverflow};

  long long magnitude = whole.empty() ? 0 : std::stoll(whole);
  if (mode == Mode::Nearest) {
    // Digit strings without trailing zeros compare against one half as text does.
    if (rest > "5" || (rest == "5" && magnitude % 2 == 1)) ++magnitude;
  } else if (p.negative && !rest.empty()) {
    ++magnitude;
  }
  return Fits(p.negative, magnitude);
}

}  // namespace

std::string Outcome::Describe() const {
  return value ? "value " + std::to_string(*value) : "error " + std::to_string(error);
}

Outcome ModelSettingToInt(std::string_view text, char decimalSeparator) {
  const std::optional<std::size_t> accepted = LongestAccepted(text, decimalSeparator);
  if (accepted != text.size()) return Outcome{std::nullopt, kTypeMismatch};
  return Evaluate(Split(text, decimalSeparator), Mode::Nearest);
}

Outcome ModelLeadingNumber(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept.push_back(c);
  }
  const std::optional<std::size_t> accepted = LongestAccepted(kept, '.');
  if (!accepted) return Outcome{0, 0};
  return Evaluate(Split(std::string_view(kept).substr(0, *accepted), '.'), Mode::Floor);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace pextor::fuzzing
