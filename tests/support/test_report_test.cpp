#include "tests/support/test_report.h"

#include <gtest/gtest.h>

#include <string>

namespace pextor::test {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

TEST(TestReportTest, AFailedCheckPrintsItsPlaceAndMessage) {
  const int executed = ChecksExecuted();
  const int failed = ChecksFailed();
  CaptureStdout();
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
    EXPECT_EQ(line.rfind(std::string(__FILE__) + ":", 0), 0u) << line;
    shown += line.substr(line.find(": Test failed: "));
    at = end + 1;
  }
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(cases[1].passed);
  EXPECT_FALSE(cases[4].passed);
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
  EXPECT_EQ(before, failed == 0 ? 0 : 1);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace pextor::test
