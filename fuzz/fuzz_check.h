#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "number_model.h"
#include "platform/error_constants.h"

namespace pextor::fuzzing {

[[noreturn]] inline void Fail(std::string_view what, std::string_view text) {
  std::fprintf(stderr, "MISMATCH for \"%s\": %.*s\n", Escaped(text).c_str(),
               static_cast<int>(what.size()), what.data());
  std::abort();
}

// The plain conversions' messages: the runtime's words for the number alone.
inline std::string PlainMessage(std::int32_t number) {
  namespace ec = ErrorConstants;
  if (number == ec::ErrOverflow) return std::string(ec::MsgOverflow);
  if (number == ec::ErrTypeMismatch) return std::string(ec::MsgTypeMismatch);
  return "(no message for " + std::to_string(number) + ")";
}

// Runs a conversion and records what it gave. A conversion error must be the complete
// record the driver raises: its source and the message expectedMessage gives for the number.
template <typename Conversion, typename Message>
Outcome Observe(Conversion&& conversion, std::string_view text, Message&& expectedMessage) {
  namespace ec = ErrorConstants;
  try {
    return Outcome{conversion(), 0};
  } catch (const ErrorRecord& e) {
    const bool known = (e.Number() == ec::ErrOverflow || e.Number() == ec::ErrTypeMismatch) &&
                       e.Description() == expectedMessage(e.Number());
    if (!known || e.Source() != ec::ErrSource) {
      Fail("unexpected error record " + std::to_string(e.Number()) + " \"" + e.Source() + "\" \"" +
               e.Description() + "\"",
           text);
    }
    return Outcome{std::nullopt, e.Number()};
  }
}

inline void ExpectSame(const Outcome& actual, const Outcome& expected, std::string_view text) {
  if (actual != expected) {
    Fail("library gives " + actual.Describe() + ", model " + expected.Describe(), text);
  }
}

}  // namespace pextor::fuzzing
