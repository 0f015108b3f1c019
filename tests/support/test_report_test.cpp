/*
 * Tests the reporting functions by making checks fail on purpose while stdout is captured, then
 * comparing the captured text and the counters with what those checks should have produced. The
 * gtest macros judge the outcome, and the ok_ checks, Report and Summary are what is being judged.
 * The tests don't reset the counters behind ChecksExecuted and ChecksFailed, so the deliberate
 * failures add up from one test to the next. A test that looks at the counters therefore reads
 * them first and compares differences.
 */
#include "tests/support/test_report.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

namespace pextor::test {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

TEST(TestReportTest, AFailedCheckPrintsItsPlaceAndMessage) {
  const int executed = ChecksExecuted();
  const int failed = ChecksFailed();
  CaptureStdout();
  // A passing check prints nothing but still counts as executed, so the two calls add 2 to the
  // executed count and 1 to the failed count.
  EXPECT_TRUE(Report(true, "a.cpp", 3, "not shown"));
  EXPECT_FALSE(Report(false, "a.cpp", 12, "the motor runs"));
  EXPECT_EQ(GetCapturedStdout(), "a.cpp:12: Test failed: the motor runs\n");
  EXPECT_EQ(ChecksExecuted() - executed, 2);
  EXPECT_EQ(ChecksFailed() - failed, 1);
}

TEST(TestReportTest, ComparisonsShowBothValues) {
  struct Case {
    bool passed;
    std::string printed;
  };
  CaptureStdout();
  // A braced list is evaluated from left to right, so the failures are printed in the order of the
  // rows, and the loop below can build the expected text in that order.
  const Case cases[] = {{ok_eq(3, 4, "steps"), "steps: got 3, expected 4"},
                        {ok_eq(std::string("a"), std::string("a")), ""},
                        {ok_eq(std::wstring(L"x\u00e9"), std::wstring(L"y")),
                         "std::wstring(L\"x\\u00e9\"): got \"x?\", expected \"y\""},
                        {ok_hr(0L, static_cast<long>(0x80040400)),
                         "static_cast<long>(0x80040400): got 0x80040400, expected 0x00000000"},
                        {ok_that(1 + 1 == 3), "1 + 1 == 3"}};
  const std::string out = GetCapturedStdout();
  // Each failed comparison is one line at its place: this file.
  std::string expected;
  for (const Case& c : cases) {
    if (!c.passed) expected += ": Test failed: " + c.printed + "\n";
  }
  std::string shown;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at + 1);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with test.
    EXPECT_EQ(line.rfind(std::string(__FILE__) + ":", 0), 0u) << line;
    // Dropping the file and line number keeps the expected text valid when lines are added above.
    shown += line.substr(line.find(": Test failed: "));
    at = end + 1;
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(cases[1].passed);
  EXPECT_FALSE(cases[4].passed);
}

// A helper that checks for its caller, as the clients' helpers do.
bool CheckSteps(int steps, std::source_location where = std::source_location::current()) {
  // The default argument is evaluated where CheckSteps is called, so the failure is reported at
  // the caller's line and not at this one.
  return ok_eq_at(where, steps, 1000, "steps");
}

TEST(TestReportTest, AFailureCarriesTheLabelsInForceAndAHelpersCallersPlace) {
  const int failed = ChecksFailed();
  CaptureStdout();
  {
    const Context language("js");
    ok_that(false);
    {
      const Context row("Move 0");
      // The call on the next line must stay directly below this one. The check after it prints the
      // number as its last word, where it is read back from the output.
      const int line = __LINE__ + 1;
      CheckSteps(999);
      ok(false, "line " + std::to_string(line));
    }
    CheckSteps(1000);
  }
  ok(false, "after");
  const std::string out = GetCapturedStdout();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  // The passing CheckSteps(1000) adds no line. Stopping here on a wrong count keeps the indexing
  // below within the vector.
  ASSERT_EQ(lines.size(), 4u) << out;
  const std::string file = __FILE__;
  EXPECT_EQ(lines[0].substr(lines[0].find(": Test failed: ")), ": Test failed: [js] false");
  // The helper's failure is at the caller's line, with both labels.
  const std::string place = lines[2].substr(lines[2].rfind(' ') + 1);
  EXPECT_EQ(lines[1],
            file + ":" + place + ": Test failed: [js, Move 0] steps: got 999, expected 1000");
  EXPECT_EQ(lines[3].substr(lines[3].find(": Test failed: ")), ": Test failed: after");
  EXPECT_EQ(ChecksFailed() - failed, 4);
}

TEST(TestReportTest, TheSummaryCountsAndGivesTheExitStatus) {
  const int executed = ChecksExecuted();
  const int failed = ChecksFailed();
  CaptureStdout();
  const int before = Summary("prog");
  Report(false, "b.cpp", 7, "x");
  const int after = Summary("prog");
  EXPECT_EQ(GetCapturedStdout(),
            "prog: " + std::to_string(executed) + " tests executed, " + std::to_string(failed) +
                " failures\nb.cpp:7: Test failed: x\nprog: " + std::to_string(executed + 1) +
                " tests executed, " + std::to_string(failed + 1) + " failures\n");
  // Failures from tests that ran earlier still count, so the first status depends on the count
  // read at the start.
  EXPECT_EQ(before, failed == 0 ? 0 : 1);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace pextor::test
