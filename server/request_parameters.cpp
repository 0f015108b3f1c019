/*
 * Cuts the raw text of a query or form body into decoded name and value pairs and reads typed
 * values out of them. Decode does the work once and keeps the pairs in the order they came,
 * together with the matching rule; the getters all look up through Find. The Required getters
 * throw BadRequest for a missing or malformed value, which the caller has to turn into an answer,
 * while TransactionNumber falls back to 0.
 */
#include "server/request_parameters.h"

#include <boost/url/parse.hpp>
#include <boost/url/params_view.hpp>
#include <boost/url/parse_query.hpp>
#include <boost/url/url_view.hpp>
#include <charconv>

namespace pextor::alpaca {
namespace {

// Folds only A to Z, whatever the locale; all other bytes, those of UTF-8 letters included, have
// to be equal as they are.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Gives -1 for anything but a hex digit; FormDecoded tests for that before it calculates with the
// result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The decoding of application/x-www-form-urlencoded, as the URL standard has it: '+' is a
// blank, "%XY" with two hex digits the byte XY, any other '%' stays itself.
std::string FormDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // "%4a" gives 4 * 16 + 10 = 74, the letter J. This is one byte, so a UTF-8 letter outside
      // ASCII comes as several such groups.
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      // Passes the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

std::optional<bool> BoolOfText(std::string_view text) {
  if (EqualIgnoringCase(text, "true")) return true;
  if (EqualIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<std::int32_t> Int32OfText(std::string_view text) {
  // from_chars takes a minus but no plus, so a leading plus goes first: "+12" gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: from_chars stops without an error at the x of "12x", and reports
  // 2147483648 as out of range.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

RequestParameters RequestParameters::Decode(std::string_view encoded, KeyMatch match) {
  RequestParameters parameters;
  parameters.match_ = match;
  if (encoded.empty()) return parameters;
  // A query and a form body are the same: items split at '&', each a name and a value split
  // at its first '=', both form-decoded; an empty item is none.
  while (!encoded.empty()) {
    const std::size_t end = encoded.find('&');
    const std::string_view item = encoded.substr(0, end);
    encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    // Decoding comes after the split, so an encoded %26 or %3D stays inside its name or value.
    // "a=1=2" gives a the value "1=2"; "a" alone gives it an empty one.
    parameters.items_.emplace_back(
        FormDecoded(item.substr(0, equals)),
        equals == std::string_view::npos ? std::string() : FormDecoded(item.substr(equals + 1)));
  }
  return parameters;
}

std::optional<std::string> RequestParameters::Find(std::string_view key) const {
  for (const auto& [name, value] : items_) {
    if (match_ == KeyMatch::Exact ? name == key : EqualIgnoringCase(name, key)) return value;
  }
  return std::nullopt;
}

std::string RequestParameters::Required(std::string_view key) const {
  std::optional<std::string> value = Find(key);
  if (!value) throw BadRequest("The parameter " + std::string(key) + " is missing.");
  return std::move(*value);
}

bool RequestParameters::RequiredBool(std::string_view key) const {
  const std::string text = Required(key);
  const std::optional<bool> value = BoolOfText(text);
  if (!value) {
    throw BadRequest("The parameter " + std::string(key) + " is not true or false: \"" + text +
                     "\".");
  }
  return *value;
}

std::int32_t RequestParameters::RequiredInt32(std::string_view key) const {
  const std::string text = Required(key);
  const std::optional<std::int32_t> value = Int32OfText(text);
  if (!value) {
    throw BadRequest("The parameter " + std::string(key) +
                     " is not a whole number from -2147483648 to 2147483647: \"" + text + "\".");
  }
  return *value;
}

std::uint32_t RequestParameters::TransactionNumber(std::string_view key) const {
  const std::optional<std::string> text = Find(key);
  if (!text || text->empty()) return 0;
  std::uint32_t value = 0;
  // Reading into an unsigned type refuses a sign, so "-1" gives 0, as do "7x" and 4294967296.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc{} || end != text->data() + text->size()) return 0;
  return value;
}

}  // namespace pextor::alpaca
