#pragma once
// Two call lists compared as the Wine case runner compares the stand-in's log: a failure
// names the first call that differs (its number and index, the call found, the call
// expected), or the first one missing or extra, before it prints both lists numbered.
//   EXPECT_CALLS(ports.HardwareCalls(), (CallLog{"PEXTOR_Open", "PEXTOR_Reset"})) << "why";
// Any two ranges of texts can be compared (std::vector<std::string> above all).
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pextor::test {

namespace call_sequence_detail {

template <typename Range>
std::vector<std::string> Texts(const Range& range) {
  std::vector<std::string> texts;
  for (const auto& item : range) texts.emplace_back(item);
  return texts;
}

inline void List(std::ostream& out, const char* title, const std::vector<std::string>& calls) {
  out << "\n  " << title << " (" << calls.size() << (calls.size() == 1 ? " call" : " calls")
      << "):";
  for (std::size_t i = 0; i < calls.size(); ++i) out << "\n    " << i + 1 << ". " << calls[i];
}

}  // namespace call_sequence_detail

// The first difference of found and expected, in words; empty when they are equal.
inline std::string FirstCallDifference(const std::vector<std::string>& found,
                                       const std::vector<std::string>& expected) {
  std::ostringstream out;
  for (std::size_t i = 0; i < found.size() || i < expected.size(); ++i) {
    const std::string place =
        "call " + std::to_string(i + 1) + " (index " + std::to_string(i) + ")";
    if (i >= found.size()) {
      out << place << " missing, expected '" << expected[i] << "'";
    } else if (i >= expected.size()) {
      out << place << " unexpected: found '" << found[i] << "', expected no more calls";
    } else if (found[i] != expected[i]) {
      out << place << " differs: found '" << found[i] << "', expected '" << expected[i] << "'";
    } else {
      continue;
    }
    return out.str();
  }
  return {};
}

// The predicate of EXPECT_CALLS and ASSERT_CALLS.
template <typename Found, typename Expected>
::testing::AssertionResult SameCalls(const char* foundText, const char* expectedText,
                                     const Found& foundRange, const Expected& expectedRange) {
  const std::vector<std::string> found = call_sequence_detail::Texts(foundRange);
  const std::vector<std::string> expected = call_sequence_detail::Texts(expectedRange);
  const std::string difference = FirstCallDifference(found, expected);
  if (difference.empty()) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << foundText << " differs from " << expectedText << ": " << difference;
  call_sequence_detail::List(out, "found", found);
  call_sequence_detail::List(out, "expected", expected);
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace pextor::test

#define EXPECT_CALLS(found, expected) \
  EXPECT_PRED_FORMAT2(::pextor::test::SameCalls, found, expected)
#define ASSERT_CALLS(found, expected) \
  ASSERT_PRED_FORMAT2(::pextor::test::SameCalls, found, expected)
