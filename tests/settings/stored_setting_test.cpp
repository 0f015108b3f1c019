#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "settings/stored_setting.h"

namespace pextor::settings {
namespace {

namespace ec = ErrorConstants;

class MemoryStore : public ProfileStore {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::string> reads;
  std::optional<ErrorRecord> failure;

  void ProfileDeviceType(std::string_view) override {}
  void ProfileRegister(std::string_view, std::string_view) override {}
  std::string ProfileRead(std::string_view id, std::string_view name,
                          std::string_view subKey) override {
    if (failure) throw *failure;
    reads.push_back(std::string(id) + "|" + std::string(name) + "|" + std::string(subKey));
    const auto found = values.find(std::string(name));
    return found == values.end() ? std::string() : found->second;
  }
  void ProfileWrite(std::string_view, std::string_view, std::string_view,
                    std::string_view) override {}
};

class ReadSettingIntTest : public ::testing::Test {
 protected:
  MemoryStore store;
};

TEST_F(ReadSettingIntTest, ConvertsTheStoredTextOfTheDriversOwnKey) {
  store.values["Speed"] = "2.5";
  store.values["Reversed"] = " 1";
  EXPECT_EQ(ReadSettingInt(store, ProductIdentity::DriverID, "Speed"), 2);
  EXPECT_EQ(ReadSettingInt(store, ProductIdentity::DriverID, "Reversed"), 1);
  EXPECT_EQ(store.reads,
            (std::vector<std::string>{"PEXTOR.Focuser|Speed|", "PEXTOR.Focuser|Reversed|"}));
}

// The user sees these texts; they name the setting and say what to do, and keep the numbers
// of the plain conversion errors.
TEST_F(ReadSettingIntTest, AValueThatCannotBeUsedNamesTheSettingAndTheRemedy) {
  const std::string remedy =
      " Delete the value \"Speed\" under Focuser Drivers\\PEXTOR.Focuser in the ASCOM profile, "
      "then open the driver's setup dialog and press OK.";
  const struct {
    const char* what;
    std::optional<std::string> stored;
    ErrorRecord expected;
  } cases[] = {
      {"absent", std::nullopt,
       ErrorRecord(13, std::string(ec::ErrSource),
                   "Type mismatch: the setting \"Speed\" is not stored. Open the driver's setup "
                   "dialog and press OK.")},
      {"not a number", "fast",
       ErrorRecord(13, std::string(ec::ErrSource),
                   "Type mismatch: the setting \"Speed\" is stored but is not a number." + remedy)},
      {"blanks only", "  ",
       ErrorRecord(13, std::string(ec::ErrSource),
                   "Type mismatch: the setting \"Speed\" is stored but is not a number." + remedy)},
      {"beyond 16 bits", "40000",
       ErrorRecord(6, std::string(ec::ErrSource),
                   "Overflow: the setting \"Speed\" is stored as a number outside -32768 to "
                   "32767." +
                       remedy)},
  };
  for (const auto& c : cases) {
    store.values.clear();
    if (c.stored) store.values["Speed"] = *c.stored;
    EXPECT_TRUE(pextor::testing::FailsWith(
        [&] { ReadSettingInt(store, ProductIdentity::DriverID, "Speed"); }, c.expected))
        << c.what;
  }
}

TEST_F(ReadSettingIntTest, EachSettingIsNamedInItsOwnMessage) {
  for (const std::string name : {"Speed", "Reversed", "PWMFreq", "LEDEnabled"}) {
    EXPECT_TRUE(
        pextor::testing::FailsWith([&] { ReadSettingInt(store, ProductIdentity::DriverID, name); },
                                   ec::SettingNotStored(name)));
    EXPECT_NE(ec::SettingNotStored(name).Description().find("\"" + name + "\""), std::string::npos);
  }
}

TEST_F(ReadSettingIntTest, AFailureOfTheStorePassesThrough) {
  store.failure = ErrorRecord(0x80040402, "DriverHelper", "Registry access failed");
  EXPECT_TRUE(pextor::testing::FailsWith(
      [&] { ReadSettingInt(store, ProductIdentity::DriverID, "Speed"); }, *store.failure));
}

}  // namespace
}  // namespace pextor::settings
