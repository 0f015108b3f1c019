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

// Runs a conversion and records what it gave. A conversion error must be the complete
// record the driver raises: its source and the message that goes with the number.
template <typename Conversion>
Outcome Observe(Conversion&& conversion, std::string_view text) {
  namespace ec = ErrorConstants;
  try {
    return Outcome{conversion(), 0};
  } catch (const ErrorRecord& e) {
    const bool known =
        (e.Number() == ec::ErrOverflow && e.Description() == ec::MsgOverflow) ||
        (e.Number() == ec::ErrTypeMismatch && e.Description() == ec::MsgTypeMismatch);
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
