#include "launcher/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {

namespace {

namespace ln = launcher;

struct OptionsTest : ::testing::Test {
  FakeWorld world;
  MemoryProfileStore store{world};
  std::vector<std::string> said;
  ln::Say say = [this](const std::string& line) { said.push_back(line); };
};

TEST_F(OptionsTest, AbsentOptionsAreTheirDefaults) {
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  EXPECT_FALSE(options.asynchronousMove);
  EXPECT_FALSE(options.diagnosticLog);
  EXPECT_EQ(options.longestMove, 0);
  EXPECT_TRUE(said.empty());
}

TEST_F(OptionsTest, ReadsTheStoredTextForms) {
  world.profile = {{"AsynchronousMove", " 1"}, {"DiagnosticLog", " 0"}, {"LongestMove", " 1500"}};
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  EXPECT_TRUE(options.asynchronousMove);
  EXPECT_FALSE(options.diagnosticLog);
  EXPECT_EQ(options.longestMove, 1500);
}

// Only 1 is on, as the driver has it; a text that is no number is shown as off and said.
TEST_F(OptionsTest, AnOptionThatCannotBeReadIsShownOffAndSaidSo) {
  world.profile = {{"AsynchronousMove", " 2"}, {"DiagnosticLog", "yes"}, {"LongestMove", "-5"}};
  const ln::DriverOptions options = ln::ReadOptions(store, say);
  EXPECT_FALSE(options.asynchronousMove);
  EXPECT_FALSE(options.diagnosticLog);
  EXPECT_EQ(options.longestMove, 0);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("\"DiagnosticLog\" cannot be read"), std::string::npos) << said[0];
}

TEST_F(OptionsTest, StoresInTheSettingsTextFormAndSaysSo) {
  EXPECT_TRUE(ln::StoreOption(store, "AsynchronousMove", 1, say));
  EXPECT_TRUE(ln::StoreOption(store, "LongestMove", 0, say));
  EXPECT_EQ(world.profile["AsynchronousMove"], " 1");
  EXPECT_EQ(world.profile["LongestMove"], " 0");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("The option \"AsynchronousMove\" is stored as 1", 0), 0u) << said[0];
}

TEST_F(OptionsTest, AFailedStoreIsSaidWithItsCause) {
  world.faults.Fail("ProfileWrite", ErrorRecord(5, "src", "Access is denied."));
  EXPECT_FALSE(ln::StoreOption(store, "DiagnosticLog", 1, say));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "The option \"DiagnosticLog\" could not be stored: Access is denied.");
}

TEST(LongestMoveOfTextTest, TakesWholeMillisecondsFrom0To32767AndEmptyAsNoLimit) {
  const std::vector<std::pair<std::string, std::optional<std::int16_t>>> cases = {
      {"", 0},
      {"  ", 0},
      {"0", 0},
      {" 1500 ", 1500},
      {"32767", 32767},
      {"32768", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"12ms", std::nullopt},
      {"+3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ln::LongestMoveOfText(text), expected) << "'" << text << "'";
  }
}

}  // namespace

}  // namespace pextor::test
