/*
 * Drives the setup dialog through its event methods, with fakes for the window, the settings store
 * and the shell. Show loads the dialog into a fresh view; the tests then change the view's fields
 * as a user would, call the click or focus handlers, and read the outcome from the view, from the
 * log and profile of the ports, and from TakeFailure. The dialog and the ports live on through
 * repeated showings within one test, so the tests also cover what an earlier showing may leave
 * behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_constants.h"
#include "setup/frm_setup.h"
#include "tests/support/build_version.h"
#include "tests/support/fakes/fake_ports.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

const ErrorRecord kStoreFailure(-2147221504, "Profile", "store unavailable");

// Keeps what the presenter put into the controls; the test plays the user by changing it.
class FakeView : public SetupView {
 public:
  std::string caption;
  bool topmost = false;
  // No speed the dialog would show, so a load that never fills the field is noticed.
  std::string speed = "unset";
  // Starts empty: at() throws for a box the dialog has not set, so a forgotten check box cannot
  // pass as unchecked.
  std::map<SetupCheckBox, int> checks;
  PwmOption option = PwmOption::None;
  bool hidden = false;
  std::vector<MessageBoxRequest> messageBoxes;

  void SetCaption(std::string_view text) override { caption = text; }
  void MakeTopmost() override { topmost = true; }
  std::string MotorSpeedText() const override { return speed; }
  void SetMotorSpeedText(std::string_view text) override { speed = text; }
  int CheckValue(SetupCheckBox box) const override { return checks.at(box); }
  void SetCheckValue(SetupCheckBox box, int value) override { checks[box] = value; }
  PwmOption SelectedOption() const override { return option; }
  void SelectOption(PwmOption selected) override { option = selected; }
  void Hide() override { hidden = true; }
  void ShowMessageBox(const MessageBoxRequest& request) override {
    messageBoxes.push_back(request);
  }
};

class FakeShell : public DesktopShell {
 public:
  // An answer that brings up no warning, so tests that do not care about the shell need not set
  // it.
  int answer = 42;
  std::vector<std::string> opened;
  int OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return answer;
  }
};

class SetupDialogTest : public ::testing::Test {
 protected:
  AppIdentity identity{"Pellanvord PEXTOR ASCOM", 1, 3, 0, "C:\\Drivers\\PEXTOR"};
  FakePorts ports;
  FakeShell shell;
  FakeView view;
  frmSetup dialog;

  // Every read addresses the driver's own key, without a sub-key.
  void TearDown() override {
    // Runs after every test of the fixture, so a read with a wrong key fails whichever test caused
    // it. rfind with position 0 can match only at the start, which makes it a prefix test.
    for (const std::string& line : ports.log) {
      if (line.rfind("Read ", 0) != 0) continue;
      EXPECT_EQ(line.rfind("Read PEXTOR.Focuser ", 0), 0u) << line;
      EXPECT_EQ(line.substr(line.size() - 3), " []") << line;
    }
  }

  // The store's writes, in order.
  CallLog Writes() const {
    CallLog writes;
    for (const std::string& line : ports.log) {
      if (line.rfind("Write ", 0) == 0) writes.push_back(line);
    }
    return writes;
  }

  // Makes every call named failOn fail with the store's failure; none when empty.
  void FailOn(std::optional<FakeCall> failOn) {
    // Clearing first lets a loop call this for each case: an empty argument leaves no fault over
    // from the case before.
    ports.faults.ClearAll();
    if (failOn) ports.faults.Fail(*failOn, kStoreFailure);
  }

  void Show() {
    // Wipes the controls, the hidden flag and the message boxes of an earlier showing. The log,
    // the profile and the faults stay, so a test can set them before calling this.
    view = FakeView();
    // Must precede Form_Load, which already reads the settings under this key.
    dialog.m_DriverID = "PEXTOR.Focuser";
    dialog.Form_Load(view, {identity, ports, shell});
  }

  void TypeSpeed(const std::string& text) {
    // The text goes into the view first because the handler takes it from there, and may replace
    // it.
    view.speed = text;
    dialog.MotorSpeed_LostFocus();
  }

  // Plays the user changing every control.
  void SetControls(const std::string& speed, int reversed, int ledEnabled, PwmOption option) {
    // Passes through the focus handler, so a speed outside the range would reach the view
    // corrected; the other controls are set directly.
    TypeSpeed(speed);
    view.checks[SetupCheckBox::CheckReversed] = reversed;
    view.checks[SetupCheckBox::CheckLEDEnabled] = ledEnabled;
    view.option = option;
  }

  int FailureNumber() { return FailureDescription().first; }

  // Number and description of the recorded failure; {0, ""} when there is none.
  std::pair<int, std::string> FailureDescription() {
    // Taking the failure also removes it from the dialog, so a second call reports {0, ""}.
    const std::exception_ptr failure = dialog.TakeFailure();
    if (!failure) return {0, ""};
    try {
      // An exception_ptr can be inspected only by rethrowing it. Anything but an ErrorRecord
      // escapes from here and fails the test.
      std::rethrow_exception(failure);
    } catch (const ErrorRecord& e) {
      return {e.Number(), e.Description()};
    }
  }
};

TEST_F(SetupDialogTest, FirstShowingWithAnEmptyStoreShowsTheDefaults) {
  Show();
  EXPECT_EQ(view.caption, kSetupDialogTitle);
  EXPECT_TRUE(view.topmost);
  // The device type has to be set before the first read of a setting.
  EXPECT_EQ(ports.log.front(), "DeviceType Focuser");
  EXPECT_EQ(view.speed, "255");
  EXPECT_EQ(view.checks.at(SetupCheckBox::CheckReversed), 0);
  EXPECT_EQ(view.checks.at(SetupCheckBox::CheckLEDEnabled), 1);
  EXPECT_EQ(view.option, PwmOption::Option1);
  EXPECT_FALSE(view.hidden);
  EXPECT_FALSE(dialog.TakeFailure());
  // Defaults are only shown; they reach the store when the user presses OK.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SetupDialogTest, TitleCarriesTheVersionNumbersAsPlainDigits) {
  // Changed before Show, because the title is built while the form loads.
  identity = {"Pellanvord PEXTOR ASCOM", 12, 0, 7, "C:\\"};
  Show();
  EXPECT_EQ(view.caption, "Pellanvord PEXTOR ASCOM Setup v12.0.7");
}

TEST_F(SetupDialogTest, StoredSettingsReplaceTheInitialStates) {
  // The stored frequency runs against the option numbers: 1 selects Option3, 2 Option2 and 3
  // Option1.
  ports.profile = {{"Speed", "400"}, {"Reversed", " 1"}, {"LEDEnabled", " 0"}, {"PWMFreq", " 1"}};
  Show();
  EXPECT_EQ(view.speed, "400");  // shown as stored: the range check runs on focus loss only
  EXPECT_EQ(view.checks.at(SetupCheckBox::CheckReversed), 1);
  EXPECT_EQ(view.checks.at(SetupCheckBox::CheckLEDEnabled), 0);
  EXPECT_EQ(view.option, PwmOption::Option3);
}

TEST_F(SetupDialogTest, SpeedFieldKeepsToTheRangeWhenItLosesTheFocus) {
  // The range check uses the rounded number but keeps the typed text if that number fits. 255.4
  // rounds to 255 and stays, 255.6 rounds to 256 and becomes 255, and -0.4 rounds to 0 and stays.
  // Text that is no number, or too large for 16 bits, becomes 255.
  const std::pair<std::string, std::string> cases[] = {
      {"300", "255"}, {"256", "255"}, {"255", "255"},     {"-5", "0"},      {"-1", "0"},
      {"0", "0"},     {"abc", "255"}, {"", "255"},        {"40000", "255"}, {"2.5", "2.5"},
      {" 7 ", " 7 "}, {"1e2", "1e2"}, {"255.4", "255.4"}, {"255.6", "255"}, {"-0.4", "-0.4"},
  };
  Show();
  for (const auto& [typed, shown] : cases) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    TypeSpeed(typed);
    EXPECT_EQ(view.speed, shown) << "typed \"" << typed << "\"";
  }
  // Unusable input is corrected in the field; it is neither recorded as a failure nor a reason to
  // close.
  EXPECT_FALSE(dialog.TakeFailure());
  EXPECT_FALSE(view.hidden);
}

TEST_F(SetupDialogTest, StoredPwmFrequencyIsReadByItsLeadingNumber) {
  // The fraction is cut, not rounded: " 2.9" counts as 2 and selects Option2, where rounding would
  // give 3 and Option1. "1x" counts as 1. Numbers without an option, and text without a number,
  // fall back to Option1.
  const struct {
    std::string stored;
    PwmOption shown;
    std::string storedByOK;
  } cases[] = {
      {"7", PwmOption::Option1, " 3"},    {"0", PwmOption::Option1, " 3"},
      {" 2.9", PwmOption::Option2, " 2"}, {"1", PwmOption::Option3, " 1"},
      {"1x", PwmOption::Option3, " 1"},   {"abc", PwmOption::Option1, " 3"},
      {"-2", PwmOption::Option1, " 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("PWMFreq stored as \"" + c.stored + "\"");
    ports.profile = {{"PWMFreq", c.stored}};
    Show();
    EXPECT_EQ(view.option, c.shown) << "stored \"" << c.stored << "\"";
    // OK writes the number of the selected option, so an odd stored text such as "7" is replaced
    // by " 3".
    dialog.cmdOK_Click();
    EXPECT_EQ(ports.profile.at("PWMFreq"), c.storedByOK) << "stored \"" << c.stored << "\"";
  }
}

TEST_F(SetupDialogTest, OKWritesEveryControlInOrderThenHides) {
  Show();
  SetControls("200", 1, 0, PwmOption::Option2);
  dialog.cmdOK_Click();
  // The speed is written as the field's text, while the numbers of the other controls carry a
  // leading space.
  const CallLog expected = {
      "Write PEXTOR.Focuser Speed \"200\" []", "Write PEXTOR.Focuser Reversed \" 1\" []",
      "Write PEXTOR.Focuser PWMFreq \" 2\" []", "Write PEXTOR.Focuser LEDEnabled \" 0\" []"};
  EXPECT_CALLS(Writes(), expected);
  EXPECT_TRUE(view.hidden);
  EXPECT_FALSE(dialog.TakeFailure());
}

TEST_F(SetupDialogTest, OKStoresTheSpeedExactlyAsTyped) {
  Show();
  // Rounds to 2, which is in range, so the focus handler leaves the blank and the fraction alone.
  TypeSpeed(" 2.5");
  view.option = PwmOption::Option3;
  dialog.cmdOK_Click();
  EXPECT_EQ(ports.profile.at("Speed"), " 2.5");
  EXPECT_EQ(ports.profile.at("PWMFreq"), " 1");
}

TEST_F(SetupDialogTest, OKWithoutASelectedOptionSkipsThePwmFrequency) {
  Show();
  view.option = PwmOption::None;
  dialog.cmdOK_Click();
  EXPECT_CALLS(Writes(), (CallLog{"Write PEXTOR.Focuser Speed \"255\" []",
                                  "Write PEXTOR.Focuser Reversed \" 0\" []",
                                  "Write PEXTOR.Focuser LEDEnabled \" 1\" []"}));
}

TEST_F(SetupDialogTest, CancelAfterChangingEveryControlWritesNothing) {
  ports.profile = {{"Speed", "100"}, {"Reversed", " 0"}, {"LEDEnabled", " 1"}, {"PWMFreq", " 3"}};
  const auto before = ports.profile;
  Show();
  // Each value differs from the stored one, so a write of any control would change the profile.
  SetControls("17", 1, 0, PwmOption::Option3);
  dialog.cmdCancel_Click();
  EXPECT_TRUE(view.hidden);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ports.profile, before);
}

TEST_F(SetupDialogTest, ASecondShowingLoadsWhatTheFirstOKStoredWithTheSameStore) {
  Show();
  TypeSpeed("99");
  view.checks[SetupCheckBox::CheckReversed] = 1;
  view.option = PwmOption::Option2;
  dialog.cmdOK_Click();
  dialog.Unload();
  // Show starts with a fresh view, so the values checked below can come only from what OK stored.
  Show();
  EXPECT_EQ(view.speed, "99");
  EXPECT_EQ(view.checks.at(SetupCheckBox::CheckReversed), 1);
  EXPECT_EQ(view.option, PwmOption::Option2);
  EXPECT_EQ(ports.storesCreated, 1);
}

TEST_F(SetupDialogTest, HelpOpensThePageNextToTheComponentAndWarnsOnlyOnShellFailure) {
  const struct {
    int answer;
    bool warned;
  } cases[] = {{2, true}, {1, true}, {32, true}, {0, false}, {33, false}, {42, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("the shell answers " + std::to_string(c.answer));
    // Empties the list of opened documents, so the check below also proves that each click opens
    // exactly one.
    shell = FakeShell();
    shell.answer = c.answer;
    Show();
    dialog.cmdHelp_Click();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"C:\\Drivers\\PEXTOR\\PEXTOR_ASCOM.htm"});
    // ASSERT stops the test here on a wrong count; otherwise the index below could reach into an
    // empty vector.
    ASSERT_EQ(view.messageBoxes.size(), c.warned ? 1u : 0u) << "answer " << c.answer;
    if (c.warned) {
      const MessageBoxRequest& box = view.messageBoxes[0];
      EXPECT_EQ(box.text,
                "It doesn't appear that you have a web browser installed on your system.\n\n"
                "The help page is the file C:\\Drivers\\PEXTOR\\PEXTOR_ASCOM.htm");
      EXPECT_EQ(box.title, "ASCOM Focuser Driver for Pellanvord PEXTOR");
      EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
      EXPECT_EQ(box.buttons, MessageBoxButtons::OK);
      EXPECT_TRUE(box.foreground);
    }
    EXPECT_FALSE(view.hidden) << "the dialog stays open after Help";
  }
}

TEST_F(SetupDialogTest, LoadFailuresAreRecordedAndCloseTheDialog) {
  // Check boxes are stricter than the option: " 5" and "-1" convert to integers but are refused as
  // check box values. The frequency accepts odd text, yet 99999 is beyond 16 bits and fails the
  // load.
  const struct {
    std::map<std::string, std::string> stored;
    std::optional<FakeCall> failOn;
    ErrorRecord expected;
  } cases[] = {
      {{}, FakeCall("ProfileDeviceType"), kStoreFailure},
      {{}, FakeCall("ProfileRead"), kStoreFailure},
      {{{"Reversed", "yes"}}, std::nullopt, ec::SettingNotANumber("Reversed")},
      {{{"LEDEnabled", "40000"}}, std::nullopt, ec::SettingOutOfRange("LEDEnabled")},
      {{{"Reversed", " 5"}}, std::nullopt, ec::SettingNotACheckBoxValue("Reversed")},
      {{{"LEDEnabled", "-1"}}, std::nullopt, ec::SettingNotACheckBoxValue("LEDEnabled")},
      {{{"PWMFreq", "99999"}}, std::nullopt, ec::SettingOutOfRange("PWMFreq")},
  };
  for (const auto& c : cases) {
    ports.profile = c.stored;
    FailOn(c.failOn);
    Show();
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(FailureDescription(),
              (std::pair<int, std::string>{c.expected.Number(), c.expected.Description()}));
    EXPECT_FALSE(dialog.TakeFailure()) << "taken once";
  }
}

TEST_F(SetupDialogTest, AStoreFailureDuringOKIsRecordedAndClosesTheDialog) {
  Show();
  // Set after Show, so that loading succeeds and only the writes of OK fail.
  FailOn(FakeCall("ProfileWrite"));
  dialog.cmdOK_Click();
  EXPECT_TRUE(view.hidden);
  EXPECT_EQ(FailureNumber(), -2147221504);
}

TEST_F(SetupDialogTest, StoredTellsWhetherThisShowingsOKStoredTheSettings) {
  const struct {
    const char* name;
    std::optional<FakeCall> failOn;
    bool ok;
    bool stored;
  } cases[] = {{"OK", std::nullopt, true, true},
               {"Cancel", std::nullopt, false, false},
               {"OK with a failing write", FakeCall("ProfileWrite"), true, false}};
  for (const auto& c : cases) {
    Show();
    // No fault is active yet, so this OK succeeds and leaves Stored true; the next Show has to
    // reset it for the Cancel case to give false.
    dialog.cmdOK_Click();  // an earlier showing's OK must not count for the next one
    Show();
    FailOn(c.failOn);
    c.ok ? dialog.cmdOK_Click() : dialog.cmdCancel_Click();
    EXPECT_EQ(dialog.Stored(), c.stored) << c.name;
    // Lifts the fault and discards the recorded failure, so each case starts alike whatever its
    // place in the table.
    FailOn(std::nullopt);
    dialog.TakeFailure();
  }
}

TEST_F(SetupDialogTest, EventsAfterUnloadAreIgnored) {
  Show();
  dialog.cmdCancel_Click();
  dialog.Unload();
  // Out of range on purpose: a focus handler still at work would turn it into 255.
  view.speed = "300";
  dialog.MotorSpeed_LostFocus();
  dialog.cmdOK_Click();
  EXPECT_EQ(view.speed, "300");
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
}  // namespace pextor::test
