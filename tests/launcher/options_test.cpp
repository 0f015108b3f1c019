/*
 * Checks how the launcher reads, stores and parses the driver's options, using an in-memory
 * profile in place of the real one. Tests put text straight into the profile map, call ReadOptions
 * or StoreOption, then compare the returned values, the map and the lines said to the user. The
 * wording is compared in full, so a changed message fails here even when the values are right.
 * Parsing of typed numbers is tested apart, since it needs a row of the option table but no store.
 */
#include "launcher/options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {

namespace {

namespace ln = launcher;

// The store works on world, so world has to be declared before it: members are built in order and
// destroyed in reverse. Writing to world.profile is therefore the same as changing what the store
// holds.
struct OptionsTest : ::testing::Test {
  FakeWorld world;
  MemoryProfileStore store{world};
  std::vector<std::string> said;
  ln::Say say = [this](const std::string& line) { said.push_back(line); };
};

TEST_F(OptionsTest, AbsentOptionsAreTheirDefaults) {
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  // Walks the driver's own option table, so a row added there is checked against its default
  // without touching this test.
  for (const settings::OptionRow& row : settings::kOptions) {
    EXPECT_EQ(options.Of(row.name), row.byDefault) << row.name;
  }
  EXPECT_FALSE(options.On("AsynchronousMove"));
  EXPECT_TRUE(options.unusable.empty());
  EXPECT_TRUE(said.empty());
}

TEST_F(OptionsTest, ReadsTheStoredTextForms) {
  // The numbers carry a leading blank, the form StoreOption writes as well; reading has to accept
  // it and not take " 1" for bad text.
  world.profile = {
      {"AsynchronousMove", " 1"}, {"DiagnosticLog", " 0"}, {"LongestMove", " 1500000"}};
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  EXPECT_TRUE(options.On("AsynchronousMove"));
  EXPECT_FALSE(options.On("DiagnosticLog"));
  EXPECT_EQ(options.Of("LongestMove"), 1500000);
  EXPECT_TRUE(said.empty());
}

// What the driver cannot use is shown as the default and said, in the driver's own words;
// a limit it refuses is marked, since every Move fails meanwhile.
TEST_F(OptionsTest, AnOptionThatCannotBeUsedIsShownAsItsDefaultAndSaidSo) {
  // Three different ways to be unusable: a number outside 0 and 1, text that is no number, and a
  // number below the range's lower end of 0.
  world.profile = {{"AsynchronousMove", " 2"}, {"DiagnosticLog", "yes"}, {"LongestMove", "-5"}};
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  EXPECT_FALSE(options.On("AsynchronousMove"));
  EXPECT_FALSE(options.On("DiagnosticLog"));
  EXPECT_EQ(options.Of("LongestMove"), 0);
  // The two switches are missing here on purpose: a bad switch just counts as off, while a bad
  // limit blocks moves and so has to stay distinguishable from a stored 0.
  EXPECT_EQ(options.unusable, (std::set<std::string, std::less<>>{"LongestMove"}));
  EXPECT_EQ(said,
            (std::vector<std::string>{
                "Invalid property value: the option \"AsynchronousMove\" is stored as \" 2\", "
                "not as 0 or 1, so it counts as off. Change it in the Options part of PEXTOR "
                "Focuser Setup.",
                "Invalid property value: the option \"DiagnosticLog\" is stored as \"yes\", not "
                "as 0 or 1, so it counts as off. Change it in the Options part of PEXTOR Focuser "
                "Setup.",
                "Invalid property value: the option \"LongestMove\" is stored as \"-5\", not as "
                "a whole number from 0 to 2147483647. Change it in the Options part of PEXTOR "
                "Focuser Setup.",
                "Until it is changed, every Move is refused; it is shown as its default here."}));
}

TEST_F(OptionsTest, StoresInTheSettingsTextFormAndSaysSo) {
  EXPECT_TRUE(ln::StoreOption(store, "AsynchronousMove", 1, say));
  EXPECT_TRUE(ln::StoreOption(store, "LongestMove", 0, say));
  // Switching off says one line where switching on said two, so the three calls give four lines.
  EXPECT_TRUE(ln::StoreOption(store, "AsynchronousMove", 0, say));
  EXPECT_EQ(world.profile["AsynchronousMove"], " 0");
  EXPECT_EQ(world.profile["LongestMove"], " 0");
  EXPECT_EQ(said, (std::vector<std::string>{
                      "The option \"AsynchronousMove\" is stored as 1: programs that use the "
                      "driver see it at their next call.",
                      "Asynchronous Move is on: Move returns while the motor runs, and a Move "
                      "called meanwhile waits for it to end, so scripts written for the usual "
                      "Move work unchanged; Halt stops a move at once.",
                      "The option \"LongestMove\" is stored as 0: programs that use the driver "
                      "see it at their next call.",
                      "The option \"AsynchronousMove\" is stored as 0: programs that use the "
                      "driver see it at their next call."}));
}

TEST_F(OptionsTest, AFailedStoreIsSaidWithItsCause) {
  // The injected error is raised by the write itself; StoreOption has to catch it, return false
  // and put the error's description in its one line.
  world.faults.Fail("ProfileWrite", ErrorRecord(5, "src", "Access is denied."));
  EXPECT_FALSE(ln::StoreOption(store, "DiagnosticLog", 1, say));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "The option \"DiagnosticLog\" could not be stored: Access is denied.");
}

TEST(NumberOfTextTest, TakesWholeMillisecondsOfTheOptionsRangeAndEmptyAsNoLimit) {
  const settings::OptionRow& longest = settings::OptionNamed("LongestMove");
  // 32768 is one past the 16-bit range and must pass; 2147483647 is the largest 32-bit value, and
  // one more gives nullopt instead of wrapping round. "+3" is refused although common number
  // parsers take it.
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
      {"", 0},
      {"  ", 0},
      {"0", 0},
      {" 1500 ", 1500},
      {"32768", 32768},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"12ms", std::nullopt},
      {"+3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ln::NumberOfText(longest, text), expected) << "'" << text << "'";
  }
  EXPECT_EQ(ln::NumberFieldRule(longest),
            "Longest move takes a whole number from 0 to 2147483647 (empty: 0); the stored value "
            "is shown again.");
}

}  // namespace

}  // namespace pextor::test
