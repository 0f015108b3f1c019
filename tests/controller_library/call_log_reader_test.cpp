/*
 * Checks the parsing of single log lines, then the reading of slices from a log file that grows
 * during the test. The fixture appends raw text to a file in its own scratch folder, and the tests
 * take marks with End() between appends to select what Between and Since return.
 */
#include "simulator/call_log_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "scratch_folder.h"

namespace pextor::test {
namespace {

using simulator::CallLogReader;
using simulator::LoggedCall;
using simulator::ParseLoggedCall;

TEST(ParseLoggedCallTest, TakesTheStampTheEntryPointAndTheArgument) {
  struct Case {
    const char* line;
    std::int64_t microseconds;
    const char* entryPoint;
    const char* argument;
  };
  // A missing argument is an empty string, and a trailing carriage return is dropped after an
  // argument or an entry point.
  const Case cases[] = {
      {"12 PEXTOR_Open", 12, "PEXTOR_Open", ""},
      {"3400 PEXTOR_FocuserSpeed 255", 3400, "PEXTOR_FocuserSpeed", "255"},
      {"7 PEXTOR_PWMFreq -1\r", 7, "PEXTOR_PWMFreq", "-1"},
      {"0 PEXTOR_Close\r", 0, "PEXTOR_Close", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LoggedCall call = ParseLoggedCall(c.line);
    EXPECT_EQ(call.microseconds, c.microseconds) << c.line;
    EXPECT_EQ(call.entryPoint, c.entryPoint) << c.line;
    EXPECT_EQ(call.argument, c.argument) << c.line;
  }
}

TEST(ParseLoggedCallTest, RefusesWhatIsNoLogLine) {
  for (const char* line : {"", "PEXTOR_Open", "12", "x12 PEXTOR_Open"}) {
    EXPECT_THROW(ParseLoggedCall(line), std::runtime_error) << line;
  }
}

class CallLogReaderTest : public ::testing::Test {
 protected:
  void Append(const std::string& text) {
    // The temporary stream closes with the statement, so the text is in the file before the reader
    // looks.
    std::ofstream(reader_.Path(), std::ios::binary | std::ios::app) << text;
  }
  ScratchFolder folder_;
  // Declared after folder_, because its path is built from it.
  CallLogReader reader_{folder_.Path() / "calls.log"};
};

TEST_F(CallLogReaderTest, ReadsTheSliceBetweenTwoMarks) {
  // Nothing has been written yet, and that counts as an empty log.
  EXPECT_EQ(reader_.End(), 0u);
  EXPECT_TRUE(reader_.Since(0).empty());
  Append("10 PEXTOR_Open\n");
  const auto first = reader_.End();
  Append("20 PEXTOR_FocuserSpeed 100\n30 PEXTOR_FocuserForward\n");
  const auto second = reader_.End();
  Append("40 PEXTOR_FocuserOff\n");

  // Leaves out the call at 10, before the first mark, and the one at 40, after the second.
  const auto slice = reader_.Between(first, second);
  ASSERT_EQ(slice.size(), 2u);
  EXPECT_EQ(slice[0].entryPoint, "PEXTOR_FocuserSpeed");
  EXPECT_EQ(slice[0].argument, "100");
  EXPECT_EQ(slice[1].microseconds, 30);
  const auto rest = reader_.Since(second);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].entryPoint, "PEXTOR_FocuserOff");
  EXPECT_EQ(reader_.Since(0).size(), 4u);
}

TEST_F(CallLogReaderTest, RefusesAnUnfinishedOrMalformedLine) {
  Append("10 PEXTOR_Open\n20 PEXTOR_Fo");
  EXPECT_THROW(reader_.Since(0), std::runtime_error);
  // This completes the cut line as PEXTOR_FocuserOff, so the second throw is due to the malformed
  // line.
  Append("cuserOff\nnot a line\n");
  EXPECT_THROW(reader_.Since(0), std::runtime_error);
}

TEST_F(CallLogReaderTest, ASliceOfAMissingFileIsAnError) {
  EXPECT_THROW(reader_.Between(0, 10), std::runtime_error);
}

}  // namespace
}  // namespace pextor::test
