/*
 * Pins down the wording of the call list comparison, since its messages are what a reader of a
 * failed test works from. One test feeds FirstCallDifference with variations of a fixed list; the
 * other calls SameCalls directly and checks the complete failure text, then the success path.
 */
#include "tests/support/call_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pextor::test {
namespace {

using Calls = std::vector<std::string>;

const Calls kMove = {"PEXTOR_FocuserSpeed 200", "PEXTOR_LEDGreen",
                     "PEXTOR_FocuserForward",   "ArmStop 250",
                     "PEXTOR_FocuserOff",       "PEXTOR_LEDRed"};

TEST(CallSequenceTest, NamesTheFirstCallThatDiffers) {
  struct Case {
    const char* name;
    Calls found;
    std::string difference;
  };
  // Only the first difference is reported: the swapped pair differs at calls 5 and 6 but names
  // call 5, and the empty list names call 1 alone. The number is the index plus one.
  const Case cases[] = {
      {"equal", kMove, ""},
      {"swapped pair",
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_LEDGreen", "PEXTOR_FocuserForward", "ArmStop 250",
        "PEXTOR_LEDRed", "PEXTOR_FocuserOff"},
       "call 5 (index 4) differs: found 'PEXTOR_LEDRed', expected 'PEXTOR_FocuserOff'"},
      {"one missing at the end",
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_LEDGreen", "PEXTOR_FocuserForward", "ArmStop 250",
        "PEXTOR_FocuserOff"},
       "call 6 (index 5) missing, expected 'PEXTOR_LEDRed'"},
      {"one more at the end",
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_LEDGreen", "PEXTOR_FocuserForward", "ArmStop 250",
        "PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"},
       "call 7 (index 6) unexpected: found 'PEXTOR_Close', expected no more calls"},
      {"none", {}, "call 1 (index 0) missing, expected 'PEXTOR_FocuserSpeed 200'"},
  };
  // The found list comes first; with the arguments exchanged, "missing" and "unexpected" would
  // trade places.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstCallDifference(c.found, kMove), c.difference) << c.name;
  }
}

TEST(CallSequenceTest, AFailureLeadsWithTheDifferenceAndListsBothNumbered) {
  const Calls found = {"PEXTOR_Open", "PEXTOR_LEDRed"};
  const Calls expected = {"PEXTOR_Open", "PEXTOR_Reset"};
  // Called without the macro, so the failure comes back as a value to inspect instead of failing
  // this test.
  const ::testing::AssertionResult result = SameCalls("found", "expected", found, expected);
  ASSERT_FALSE(result);
  EXPECT_EQ(std::string(result.message()),
            "found differs from expected: call 2 (index 1) differs: found 'PEXTOR_LEDRed', "
            "expected 'PEXTOR_Reset'\n"
            "  found (2 calls):\n    1. PEXTOR_Open\n    2. PEXTOR_LEDRed\n"
            "  expected (2 calls):\n    1. PEXTOR_Open\n    2. PEXTOR_Reset");
  EXPECT_TRUE(SameCalls("found", "expected", expected, expected));
  // The parentheses keep the preprocessor from splitting the braced list at its comma into two
  // macro arguments.
  EXPECT_CALLS(expected, (Calls{"PEXTOR_Open", "PEXTOR_Reset"}));
}

}  // namespace
}  // namespace pextor::test
