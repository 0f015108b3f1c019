/*
 * Checks what SetupDialog does once the dialog closes: it reads LEDEnabled and makes one LED call,
 * whether the dialog stored or was cancelled. The tests prepare the profile, the dialog's result
 * or a fault, then compare the log or the raised error. ports.log also holds the dialog and the
 * reads, so it shows their order, while HardwareCalls leaves them out. An error in the dialog
 * itself ends the call before the LED step.
 */
#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

TEST_F(DriverTest, SetupDialogThenAppliesTheLedSetting) {
  // " 2" lights the LED just as " 1" does; of these three values only " 0" turns it off.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 1", "PEXTOR_LEDRed"}, {" 0", "PEXTOR_LEDOff"}, {" 2", "PEXTOR_LEDRed"}};
  for (const auto& [stored, call] : cases) {
    SCOPED_TRACE("LEDEnabled \"" + stored + "\"");
    ports.profile["LEDEnabled"] = stored;
    Focuser& f = Made();
    ports.log.clear();
    f.SetupDialog();
    EXPECT_CALLS(ports.log, (CallLog{"ShowSetupDialog PEXTOR.Focuser",
                                     "Read PEXTOR.Focuser LEDEnabled []", call}));
  }
}

TEST_F(DriverTest, SetupDialogReadsWhatTheDialogStored) {
  ports.profile.erase("LEDEnabled");
  Focuser& f = Made();
  // The setting exists only once the dialog is shown. A read made any earlier would find nothing
  // stored and fail, as the next test shows.
  setupDialog.whileShown = [&] { ports.profile["LEDEnabled"] = " 0"; };
  f.SetupDialog();
  EXPECT_CALLS(ports.HardwareCalls(), CallLog{"PEXTOR_LEDOff"});
}

TEST_F(DriverTest, SetupDialogFailsAfterTheDialogWhenLedIsMissing) {
  ports.profile.erase("LEDEnabled");
  // Even a cancelled dialog is followed by the LED step, so the missing setting is still an error.
  setupDialog.result = SetupDialogResult::Cancelled;
  Focuser& f = Made();
  EXPECT_EQ(ErrorOf([&] { f.SetupDialog(); }).Description(),
            ErrorConstants::SettingNotStored("LEDEnabled").Description());
  EXPECT_EQ(ports.log.front(), "ShowSetupDialog PEXTOR.Focuser");
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

// The LED step after the dialog can fail when the controller library cannot be used; after
// OK the user must learn that the settings are stored all the same.
TEST_F(DriverTest, AFailingLedStepSaysWhetherTheSettingsWereStored) {
  const struct {
    SetupDialogResult result;
    const char* stored;
    Controller::EntryPoint entryPoint;
    const char* description;
  } cases[] = {
      {SetupDialogResult::Stored, " 1", Controller::EntryPoint::LEDRed,
       "The settings were stored, but the controller's LED could not be set: Can't find DLL "
       "entry point PEXTOR_LEDRed"},
      {SetupDialogResult::Stored, " 0", Controller::EntryPoint::LEDOff,
       "The settings were stored, but the controller's LED could not be set: Can't find DLL "
       "entry point PEXTOR_LEDOff"},
      {SetupDialogResult::Cancelled, " 1", Controller::EntryPoint::LEDRed,
       "Can't find DLL entry point PEXTOR_LEDRed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    ports.profile["LEDEnabled"] = c.stored;
    setupDialog.result = c.result;
    Focuser& f = Made();
    // Removes the fault of the row before, so only this row's entry point fails.
    ports.faults.ClearAll();
    ports.faults.Fail(c.entryPoint, EntryPointFailure(c.entryPoint));
    const ErrorRecord error = ErrorOf([&] { f.SetupDialog(); });
    EXPECT_EQ(error.Number(), ErrorConstants::ErrDllEntryPoint) << c.description;
    EXPECT_EQ(error.Source(), ErrorConstants::ErrSource);
    EXPECT_EQ(error.Description(), c.description);
  }
}

// The dialog's own error, number 13, arrives unchanged, without the words about stored settings.
TEST_F(DriverTest, DialogFailureReachesTheCallerWithoutAnLedCall) {
  Focuser& f = Made();
  setupDialog.whileShown = [] { throw ErrorConstants::TypeMismatch(); };
  EXPECT_EQ(ErrorOf([&] { f.SetupDialog(); }).Number(), 13);
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

}  // namespace
}  // namespace pextor::test
