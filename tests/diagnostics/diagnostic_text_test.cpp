/*
 * Pins the exact text that goes into the log: time stamps, folder and file names, call
 * descriptions, error outcomes and quoted arguments. Each test passes fixed values and compares
 * whole results, so a changed space, digit count or separator fails. The pieces build on one
 * another: Quoted and Shown turn values into text, Joined puts commas between them, and CallText
 * adds the outcome and the time taken.
 */
#include "platform/diagnostic_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace pextor::test {

namespace {

namespace dt = diagnostics;
using std::chrono::microseconds;

// Month, day, hour, minute and second have one digit and the milliseconds two, so a lost leading
// zero shows: 32 ms must come out as 032.
const dt::LocalMoment kMorning{2026, 3, 7, 9, 5, 4, 32};

TEST(DiagnosticTextTest, StampsALineToTheMillisecondAndKeepsItOneLine) {
  EXPECT_EQ(dt::StampedLine(kMorning, "Method Halt -> ok (0.01 ms)"),
            "09:05:04.032 Method Halt -> ok (0.01 ms)\r\n");
  // CR and LF each become one space, which is why two spaces stand between a and b but one between
  // b and c. The only line end left is the one StampedLine adds.
  EXPECT_EQ(dt::StampedLine({2026, 12, 31, 23, 59, 59, 999}, "a\r\nb\nc"),
            "23:59:59.999 a  b c\r\n");
}

TEST(DiagnosticTextTest, StampsInPlaceAsTheLineDoes) {
  // The extra char holds the terminating null that EXPECT_STREQ needs; the stamp's trailing space
  // is counted in kStampLength.
  char stamp[dt::kStampLength + 1];
  dt::WriteStamp({2026, 12, 31, 23, 59, 7, 9}, stamp);
  EXPECT_STREQ(stamp, "23:59:07.009 ");
  EXPECT_EQ(dt::StampedLine({2026, 12, 31, 23, 59, 7, 9}, "x").substr(0, dt::kStampLength), stamp);
}

TEST(DiagnosticTextTest, ShowsBooleansAsTheClientsLanguageDoes) {
  EXPECT_EQ(dt::ShownBoolean(-1), "True");
  EXPECT_EQ(dt::ShownBoolean(0), "False");
  // A true value other than -1 keeps its number in the text, so the log shows that it was not the
  // usual True.
  EXPECT_EQ(dt::ShownBoolean(1), "True (1)");
}

TEST(DiagnosticTextTest, NamesTheDaysFolderAndAFileByTheMomentItBegins) {
  EXPECT_EQ(dt::LogFolderName(kMorning), "Logs 2026-03-07");
  // The digits are hour and minute, then second and millisecond: 09:05:04.032 gives 0905 and
  // 04032.
  EXPECT_EQ(dt::LogFileName("cscript", kMorning), "PEXTOR.Focuser.cscript.0905.04032.txt");
  EXPECT_EQ(dt::LogFileName("PEXTOR_Focuser_Setup", kMorning),
            "PEXTOR.Focuser.PEXTOR_Focuser_Setup.0905.04032.txt");
  // Characters that Windows forbids in file names are replaced one for one by underscores, and an
  // empty name falls back to "program".
  EXPECT_EQ(dt::LogFileName("a:b*c?", kMorning), "PEXTOR.Focuser.a_b_c_.0905.04032.txt");
  EXPECT_EQ(dt::LogFileName("", kMorning), "PEXTOR.Focuser.program.0905.04032.txt");
  EXPECT_TRUE(dt::SameDay(kMorning, {2026, 3, 7, 23, 0, 0, 0}));
  EXPECT_FALSE(dt::SameDay(kMorning, {2026, 3, 8, 9, 5, 4, 32}));
  // Month and day agree here, so the year has to be compared too.
  EXPECT_FALSE(dt::SameDay(kMorning, {2025, 3, 7, 9, 5, 4, 32}));
}

TEST(DiagnosticTextTest, WritesACallWithItsArgumentsOutcomeAndTime) {
  struct Case {
    std::string member, arguments, outcome;
    microseconds took;
    std::string expected;
  };
  // Microseconds are shown as milliseconds rounded to two decimals: 7 is 0.007 ms and gives 0.01.
  // Empty arguments leave out the parentheses as well.
  const Case cases[] = {
      {"Method Move", "250", "ok", microseconds(250412), "Method Move(250) -> ok (250.41 ms)"},
      {"Property Get IsMoving", "", "-1", microseconds(7), "Property Get IsMoving -> -1 (0.01 ms)"},
      {"Method CommandBool", dt::Joined(dt::Quoted(":GR#"), dt::Shown(short{-1})), "ok",
       microseconds(0), "Method CommandBool(\":GR#\", -1) -> ok (0.00 ms)"},
      {"controller PEXTOR_Open", "", dt::Shown(65536), microseconds(1500),
       "controller PEXTOR_Open -> 65536 (1.50 ms)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dt::CallText(c.member, c.arguments, c.outcome, c.took), c.expected);
  }
}

TEST(DiagnosticTextTest, ShowsRuntimeErrorNumbersInDecimalAndOthersAsHResults) {
  EXPECT_EQ(dt::ErrorOutcome(13, "Type mismatch"), "error 13 Type mismatch");
  EXPECT_EQ(dt::ErrorOutcome(static_cast<std::int32_t>(0x80040500u), "too long"),
            "error 0x80040500 too long");
  EXPECT_EQ(dt::ErrorOutcome(static_cast<std::int32_t>(0x8007000Eu), ""), "error 0x8007000E");
  // 65536 is one more than 16 bits can hold and already takes the form with eight hex digits.
  EXPECT_EQ(dt::ErrorOutcome(0x10000, "x"), "error 0x00010000 x");
}

TEST(DiagnosticTextTest, JoinsArgumentsAndShowsNumbersAndTexts) {
  EXPECT_EQ(dt::Joined(), "");
  EXPECT_EQ(dt::Joined(dt::Quoted("Home"), dt::Quoted("")), "\"Home\", \"\"");
  // Written as a subtraction because 2147483648 does not fit an int, so its negation could not be
  // written as an int literal.
  EXPECT_EQ(dt::Shown(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(dt::Shown(0.25), "0.25");
}

// A client's text of millions of characters must not make millions of bytes a line.
TEST(DiagnosticTextTest, QuotesAtMost64BytesOfATextAndNeverHalfACharacter) {
  // 64 bytes is the longest text quoted whole; a longer one is cut and ends in three dots inside
  // the quotes.
  const std::string exact(64, 'x');
  EXPECT_EQ(dt::Quoted(exact), "\"" + exact + "\"");
  EXPECT_EQ(dt::Quoted(std::string(5000000, 'x')), "\"" + exact + "...\"");
  // An e-acute (two bytes) across the cut at 64 is left out whole.
  const std::string accented = std::string(63, 'x') + "\xC3\xA9" + "yz";
  EXPECT_EQ(dt::Quoted(accented), "\"" + std::string(63, 'x') + "...\"");
}

}  // namespace

}  // namespace pextor::test
