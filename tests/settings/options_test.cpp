// The options' table and the one rule that reads every option.
#include "settings/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error_constants.h"
#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {
namespace {

namespace st = settings;
namespace ec = ErrorConstants;
using Kind = StoredValue::Kind;

static_assert(st::OptionNamed("LongestMove").highest == 2147483647);
static_assert(st::OptionNamed("AsynchronousMove").kind == st::OptionKind::Switch);

StoredValue Text(std::string text) { return StoredValue::Of(Kind::Text, std::move(text)); }
StoredValue Dword(std::uint32_t n) { return StoredValue::Of(Kind::Number, {}, n); }

struct RuleCase {
  const char* name;
  StoredValue stored;
  std::optional<std::int32_t> value;  // none: a fault, the default in force
  const char* separator = ".";
};

// The same cases for every switch of the table: what one takes, all take.
TEST(OptionRule, EverySwitchTakesExactly0Or1AndCountsAnythingElseAsOff) {
  const std::string padded = std::string(5000, ' ') + "1" + std::string(5000, ' ');
  const RuleCase cases[] = {
      {"absent", StoredValue{}, 0},
      {"on as stored", Text(" 1"), 1},
      {"off as stored", Text(" 0"), 0},
      {"without the space", Text("1"), 1},
      {"blanks and tabs around", Text("\t 1 \t"), 1},
      {"padded far beyond a short buffer", Text(padded), 1},
      {"a plus sign", Text("+1"), 1},
      {"a whole number with a fraction part", Text("1.000"), 1},
      {"an exponent", Text("10e-1"), 1},
      {"the user's separator", Text("1,0"), 1, ","},
      {"a deployment tool's REG_DWORD", Dword(1), 1},
      {"REG_DWORD 0", Dword(0), 0},
      {"a fraction is not rounded", Text("1.5"), std::nullopt},
      {"a fraction just below", Text("0.9"), std::nullopt},
      {"2", Text(" 2"), std::nullopt},
      {"-1", Text("-1"), std::nullopt},
      {"not a number", Text("yes"), std::nullopt},
      {"two numbers", Text("1 1"), std::nullopt},
      {"far beyond 32 bits", Text("99999999999"), std::nullopt},
      {"a megabyte of digits", Text(std::string(1 << 20, '1')), std::nullopt},
      {"the other separator", Text("1,0"), std::nullopt},
      {"REG_DWORD 2", Dword(2), std::nullopt},
      {"unreadable", StoredValue::Of(Kind::Unreadable, "Access is denied."), std::nullopt},
  };
  for (const st::OptionRow& row : st::kOptions) {
    if (row.kind != st::OptionKind::Switch) continue;
    for (const RuleCase& c : cases) {
      SCOPED_TRACE(std::string(row.name) + ": " + c.name);
      const st::OptionValue read = st::OptionOfStored(row, c.stored, c.separator);
      EXPECT_EQ(read.value, c.value.value_or(row.byDefault));
      EXPECT_EQ(read.stored, c.value.has_value() && c.stored.kind != Kind::Absent);
      ASSERT_EQ(read.fault.has_value(), !c.value.has_value());
      if (read.fault) {
        EXPECT_EQ(read.fault->Number(), ec::ErrInvalidPropertyValue);
        EXPECT_NE(read.fault->Description().find(", so it counts as off. Change it in the "
                                                 "Options part of PEXTOR Focuser Setup."),
                  std::string::npos)
            << read.fault->Description();
      }
    }
  }
}

TEST(OptionRule, LongestMoveIsAWholeNumberOf32Bits) {
  const st::OptionRow& row = st::OptionNamed("LongestMove");
  const RuleCase cases[] = {
      {"absent: no limit", StoredValue{}, 0},
      {"as stored", Text(" 1500"), 1500},
      {"above 16 bits", Text(" 40000"), 40000},
      {"the highest", Text("2147483647"), 2147483647},
      {"an exponent", Text("2e3"), 2000},
      {"REG_DWORD", Dword(300), 300},
      {"one above the highest", Text("2147483648"), std::nullopt},
      {"REG_DWORD above the highest", Dword(4294967295u), std::nullopt},
      {"negative", Text("-5"), std::nullopt},
      {"a fraction", Text("1.5"), std::nullopt},
      {"not a number", Text("long"), std::nullopt},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const st::OptionValue read = st::OptionOfStored(row, c.stored, c.separator);
    EXPECT_EQ(read.value, c.value.value_or(0));
    EXPECT_EQ(read.fault.has_value(), !c.value.has_value());
  }
}

// The fault names the option, how it is stored (a long text cut) and what it takes.
TEST(OptionRule, AFaultSaysHowTheOptionIsStoredAndWhatItTakes) {
  const st::OptionRow& longest = st::OptionNamed("LongestMove");
  const st::OptionRow& asynchronous = st::OptionNamed("AsynchronousMove");
  const struct {
    const st::OptionRow& row;
    StoredValue stored;
    std::string description;
  } cases[] = {
      {longest, Dword(4294967295u),
       "Invalid property value: the option \"LongestMove\" is stored as the number 4294967295, "
       "not as a whole number from 0 to 2147483647. Change it in the Options part of PEXTOR "
       "Focuser Setup."},
      {asynchronous, Text(std::string(70, 'x')),
       "Invalid property value: the option \"AsynchronousMove\" is stored as \"" +
           std::string(64, 'x') +
           "\xE2\x80\xA6\", not as 0 or 1, so it counts as off. Change it in the Options part of "
           "PEXTOR Focuser Setup."},
      {asynchronous, StoredValue::Of(Kind::Unreadable, "Access is denied."),
       "Invalid property value: the option \"AsynchronousMove\" cannot be read (Access is "
       "denied.), so it counts as off. Change it in the Options part of PEXTOR Focuser Setup."},
  };
  for (const auto& c : cases) {
    const st::OptionValue read = st::OptionOfStored(c.row, c.stored, ".");
    ASSERT_TRUE(read.fault.has_value());
    EXPECT_EQ(read.fault->Description(), c.description);
    EXPECT_EQ(read.fault->Source(), ec::ErrSource);
  }
}

// A member that needs the option: a number's fault is raised, a switch's counts as off; a
// store that fails is a fault, never a failure of the reading itself.
TEST(OptionRule, InForceRaisesANumbersFaultAndTakesASwitchsAsOff) {
  FakeWorld world;
  MemoryProfileStore store(world);
  world.profile = {{"LongestMove", "-1"}, {"AsynchronousMove", "yes"}};
  EXPECT_THROW(st::OptionInForce(store, "PEXTOR.Focuser", st::OptionNamed("LongestMove")),
               ErrorRecord);
  EXPECT_EQ(st::OptionInForce(store, "PEXTOR.Focuser", st::OptionNamed("AsynchronousMove")), 0);
  world.faults.Fail("ProfileRead", ErrorRecord(5, "src", "Access is denied."));
  const st::OptionValue read =
      st::ReadOption(store, "PEXTOR.Focuser", st::OptionNamed("DiagnosticLog"));
  EXPECT_EQ(read.value, 0);
  ASSERT_TRUE(read.fault.has_value());
}

TEST(OptionTable, NamesAreUniqueAndDefaultsInRange) {
  for (std::size_t i = 0; i < st::kOptions.size(); ++i) {
    const st::OptionRow& row = st::kOptions[i];
    SCOPED_TRACE(row.name);
    EXPECT_LE(row.lowest, row.byDefault);
    EXPECT_LE(row.byDefault, row.highest);
    if (row.kind == st::OptionKind::Switch) {
      EXPECT_EQ(row.lowest, 0);
      EXPECT_EQ(row.highest, 1);
      EXPECT_EQ(row.byDefault, 0) << "a switch is off until turned on";
    }
    EXPECT_FALSE(row.label.empty());
    EXPECT_FALSE(row.setupText.empty());
    for (std::size_t j = i + 1; j < st::kOptions.size(); ++j) {
      EXPECT_NE(row.name, st::kOptions[j].name);
    }
  }
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Collapsed(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The guide's section as plain text: without its emphasis and code marks.
std::string GuideOptions() {
  const std::string guide = FileText(PEXTOR_SOURCE_DIR "/docs/user-guide.md");
  const std::size_t start = guide.find("\n## Options, for those who need them\n");
  if (start == std::string::npos) return {};
  const std::size_t end = guide.find("\n## ", start + 1);
  return Collapsed(std::regex_replace(guide.substr(start, end - start), std::regex("[*`]"), ""));
}

// The help page as plain text: without its tags, its quotes and signs as typed.
std::string HelpPage() {
  std::string page = std::regex_replace(FileText(PEXTOR_SOURCE_DIR "/setup/PEXTOR_ASCOM.htm"),
                                        std::regex("<[^>]+>"), "");
  const std::pair<const char*, const char*> entities[] = {
      {"&ldquo;", "\""}, {"&rdquo;", "\""}, {"&quot;", "\""}, {"&rsquo;", "'"},
      {"&lt;", "<"},     {"&gt;", ">"},     {"&amp;", "&"}};
  for (const auto& [entity, sign] : entities) {
    page = std::regex_replace(page, std::regex(entity), sign);
  }
  return Collapsed(page);
}

// The table is what the guide's Options table and the help page say, row by row.
TEST(OptionTable, EveryRowStandsInTheUserGuideAndOnTheHelpPage) {
  const std::string guide = GuideOptions();
  const std::string page = HelpPage();
  ASSERT_FALSE(guide.empty());
  ASSERT_FALSE(page.empty());
  for (const st::OptionRow& row : st::kOptions) {
    SCOPED_TRACE(row.name);
    const std::string heading = std::string(row.label) + " (" + std::string(row.name) + ")";
    for (const std::string& text :
         {heading, Collapsed(std::string(row.changes)), Collapsed(std::string(row.who))}) {
      EXPECT_NE(guide.find(text), std::string::npos) << "user guide: " << text;
      EXPECT_NE(page.find(text), std::string::npos) << "help page: " << text;
    }
  }
}

}  // namespace
}  // namespace pextor::test
