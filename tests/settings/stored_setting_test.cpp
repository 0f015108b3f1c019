/*
 * Checks how ReadSettingInt turns a text stored in the profile into an integer, or into an error
 * that names the setting. The tests put texts into the world's profile, read them through a store
 * built on that world, and compare the number, the logged calls or the whole error record.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "settings/stored_setting.h"
#include "tests/support/fakes/memory_profile_store.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {
namespace {

using namespace pextor::settings;

namespace ec = ErrorConstants;

class ReadSettingIntTest : public ::testing::Test {
 protected:
  FakeWorld world;
  // Built from world, so world must stay declared first: members are constructed in declaration
  // order.
  MemoryProfileStore store{world};
};

TEST_F(ReadSettingIntTest, ConvertsTheStoredTextOfTheDriversOwnKey) {
  // Halves go to the even neighbour, so 2.5 reads as 2, not 3.
  world.profile["Speed"] = "2.5";
  world.profile["Reversed"] = " 1";
  EXPECT_EQ(ReadSettingInt(store, ProductIdentity::DriverID, "Speed"), 2);
  EXPECT_EQ(ReadSettingInt(store, ProductIdentity::DriverID, "Reversed"), 1);
  EXPECT_CALLS(world.log,
               (CallLog{"Read PEXTOR.Focuser Speed []", "Read PEXTOR.Focuser Reversed []"}));
}

// The user sees these texts; they name the setting and say what to do, and keep the numbers
// of the plain conversion errors.
TEST_F(ReadSettingIntTest, AValueThatCannotBeUsedNamesTheSettingAndTheRemedy) {
  // Shared by the three cases with a stored value; the absent case has nothing to delete, so its
  // message does without it.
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
    SCOPED_TRACE(c.what);
    // Removes the text of the preceding case, so that a case without a value reads an absent one.
    world.profile.clear();
    if (c.stored) world.profile["Speed"] = *c.stored;
    EXPECT_TRUE(
        FailsWith([&] { ReadSettingInt(store, ProductIdentity::DriverID, "Speed"); }, c.expected))
        << c.what;
  }
}

TEST_F(ReadSettingIntTest, EachSettingIsNamedInItsOwnMessage) {
  for (const std::string name : {"Speed", "Reversed", "PWMFreq", "LEDEnabled"}) {
    EXPECT_TRUE(FailsWith([&] { ReadSettingInt(store, ProductIdentity::DriverID, name); },
                          ec::SettingNotStored(name)));
    // The check above takes its expected text from SettingNotStored itself and could pass with the
    // name left out; this one looks for the quoted name.
    EXPECT_NE(ec::SettingNotStored(name).Description().find("\"" + name + "\""), std::string::npos);
  }
}

TEST_F(ReadSettingIntTest, AFailureOfTheStorePassesThrough) {
  const ErrorRecord failure(0x80040402, "DriverHelper", "Registry access failed");
  // The profile is empty here, so a swallowed failure could at best surface as a missing setting,
  // which FailsWith rejects by number, source and text.
  world.faults.Fail("ProfileRead", failure);
  EXPECT_TRUE(
      FailsWith([&] { ReadSettingInt(store, ProductIdentity::DriverID, "Speed"); }, failure));
}

}  // namespace
}  // namespace pextor::test
