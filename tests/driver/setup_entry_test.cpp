#include "tests/driver/driver_fixture.h"

namespace pextor::testing {
namespace {

TEST_F(DriverTest, SetupDialogThenAppliesTheLedSetting) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 1", "PEXTOR_LEDRed"}, {" 0", "PEXTOR_LEDOff"}, {" 2", "PEXTOR_LEDRed"}};
  for (const auto& [stored, call] : cases) {
    ports.profile["LEDEnabled"] = stored;
    Focuser& f = Made();
    ports.log.clear();
    f.SetupDialog();
    EXPECT_EQ(ports.log, (CallLog{"ShowSetupDialog PEXTOR.Focuser",
                                  "Read PEXTOR.Focuser LEDEnabled []", call}));
  }
}

TEST_F(DriverTest, SetupDialogReadsWhatTheDialogStored) {
  ports.profile.erase("LEDEnabled");
  Focuser& f = Made();
  ports.dialog = [&] { ports.profile["LEDEnabled"] = " 0"; };
  f.SetupDialog();
  EXPECT_EQ(ports.HardwareCalls(), CallLog{"PEXTOR_LEDOff"});
}

TEST_F(DriverTest, SetupDialogFailsAfterTheDialogWhenLedIsMissing) {
  ports.profile.erase("LEDEnabled");
  Focuser& f = Made();
  EXPECT_EQ(ErrorOf([&] { f.SetupDialog(); }).Number(), 13);
  EXPECT_EQ(ports.log.front(), "ShowSetupDialog PEXTOR.Focuser");
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

TEST_F(DriverTest, DialogFailureReachesTheCallerWithoutAnLedCall) {
  Focuser& f = Made();
  ports.dialog = [] { throw ErrorConstants::TypeMismatch(); };
  EXPECT_EQ(ErrorOf([&] { f.SetupDialog(); }).Number(), 13);
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

}  // namespace
}  // namespace pextor::testing
