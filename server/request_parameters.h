#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pextor::alpaca {

// A request the server does not understand: answered with HTTP 400 and this reason.
class BadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parameters of one request, decoded: a GET's query (keys matched without regard to
// case, as the protocol has it) or a PUT's form body (keys matched exactly).
class RequestParameters {
 public:
  enum class KeyMatch { AnyCase, Exact };

  // Any text is a query or form (the URL standard's parsing has no failure).
  static RequestParameters Decode(std::string_view encoded, KeyMatch match);

  // The value of the first item named key, or none.
  std::optional<std::string> Find(std::string_view key) const;
  // The value of key; BadRequest when it is absent.
  std::string Required(std::string_view key) const;
  // Booleans: true or false in any casing; anything else is BadRequest.
  bool RequiredBool(std::string_view key) const;
  // A whole number in int32 range, optional sign, no blanks; anything else is BadRequest.
  std::int32_t RequiredInt32(std::string_view key) const;
  // The client's transaction number: 0 when absent or not a number from 0 to 4294967295.
  std::uint32_t TransactionNumber(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  KeyMatch match_ = KeyMatch::Exact;
};

// One name or value of a form or query, decoded.
std::string FormDecoded(std::string_view text);

// Whole-text conversions the parameters use, also for the setup pages' forms.
std::optional<bool> BoolOfText(std::string_view text);
std::optional<std::int32_t> Int32OfText(std::string_view text);

}  // namespace pextor::alpaca
