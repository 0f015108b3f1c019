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
  EXPECT_EQ(ReadSettingInt(store, ec::DriverID, "Speed"), 2);
  EXPECT_EQ(ReadSettingInt(store, ec::DriverID, "Reversed"), 1);
  EXPECT_EQ(store.reads,
            (std::vector<std::string>{"PEXTOR.Focuser|Speed|", "PEXTOR.Focuser|Reversed|"}));
}

TEST_F(ReadSettingIntTest, AnAbsentValueIsATypeMismatch) {
  EXPECT_TRUE(pextor::testing::FailsWith([&] { ReadSettingInt(store, ec::DriverID, "LEDEnabled"); },
                                         ec::TypeMismatch()));
}

TEST_F(ReadSettingIntTest, AFailureOfTheStorePassesThrough) {
  store.failure = ErrorRecord(0x80040402, "DriverHelper", "Registry access failed");
  EXPECT_TRUE(pextor::testing::FailsWith([&] { ReadSettingInt(store, ec::DriverID, "Speed"); },
                                         *store.failure));
}

}  // namespace
}  // namespace pextor::settings
