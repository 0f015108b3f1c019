#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error_constants.h"

namespace pextor::test {

// A setting text readable in test names: quoted, with blanks and controls spelled out.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// The conversion errors are full error records: number, the driver's source, the message.
inline ::testing::AssertionResult FailsWith(const std::function<void()>& call,
                                            const ErrorRecord& expected) {
  try {
    call();
  } catch (const ErrorRecord& e) {
    if (e.Number() == expected.Number() && e.Source() == expected.Source() &&
        e.Description() == expected.Description()) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "raised " << e.Number() << " \"" << e.Source() << "\" \"" << e.Description() << "\"";
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace pextor::test
