/*
 * Checks the members beyond the basic focuser ones: Connected, the identity texts, the actions and
 * raw commands, Dispose and the string list. Connected is tested against Link rather than against
 * fixed values: the same situation is run once through each name and the two outcomes are
 * compared. Most other tests also look at the log, because these members should answer without the
 * controller and, but for one option, without the store.
 */
#include <limits>

#include "tests/driver/driver_fixture.h"
#include "tests/support/build_version.h"

namespace pextor::test {
namespace {

// The constant does not fit a signed 32-bit integer, hence the cast to the negative number that an
// error carries.
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80040400);
// An unknown action has a number of its own, different from that of a member that is not
// implemented.
constexpr std::int32_t kActionNotImplemented = static_cast<std::int32_t>(0x8004040C);
const std::string kSource = "ASCOM Focuser Driver for Pellanvord PEXTOR";

// One situation for the connection: what a let of Link and a let of Connected must do alike.
struct SetterCase : NamedRow {
  // Must be usable in rows with linkedBefore, since the preparing connect reads it too.
  std::string led;
  bool linkedBefore;
  Bool16 newVal;
  std::int32_t openResult;
};

// What one let did: everything sent outside, the error (if any) and the state read back
// through both names.
struct SetterOutcome {
  CallLog log;
  // Empty when the let succeeded.
  std::optional<ErrorRecord> error;
  Bool16 link = 0;
  Bool16 connected = 0;
};

enum class Setter { Link, Connected };

// Runs one let on its own ports and its own Focuser, so the run through Link cannot leave log
// lines or settings for the run through Connected.
SetterOutcome RunSetter(const SetterCase& c, Setter setter) {
  FakePorts ports;
  FakeSetupDialog setupDialog(ports);
  ports.profile = {{"LEDEnabled", c.led}};
  Focuser f(ports, setupDialog);
  if (c.linkedBefore) f.Link(kTrue16);
  // Has to follow the preparing connect, which needs a controller that opens.
  ports.controller->openResult = c.openResult;
  ports.log.clear();
  SetterOutcome outcome;
  try {
    if (setter == Setter::Link) {
      f.Link(c.newVal);
    } else {
      f.Connected(c.newVal);
    }
  } catch (const ErrorRecord& error) {
    // Kept instead of passed on, so that the state after a failed let can still be read. An
    // exception of another type is not caught and fails the test.
    outcome.error = error;
  }
  // Copied before the two gets below, so the outcome holds just what the let did.
  outcome.log = ports.log;
  outcome.link = f.Link();
  outcome.connected = f.Connected();
  return outcome;
}

class ConnectedIsLink : public ::testing::TestWithParam<SetterCase> {};

TEST_P(ConnectedIsLink, SameCallsStateAndErrorsAsLink) {
  const SetterOutcome byLink = RunSetter(GetParam(), Setter::Link);
  const SetterOutcome byConnected = RunSetter(GetParam(), Setter::Connected);
  // Guards the comparison: two empty logs would be equal and prove nothing.
  EXPECT_FALSE(byLink.log.empty());
  EXPECT_CALLS(byConnected.log, byLink.log);
  EXPECT_EQ(byConnected.link, byLink.link);
  EXPECT_EQ(byConnected.connected, byLink.link);
  EXPECT_EQ(byLink.connected, byLink.link);
  // An ASSERT, because the lines below dereference both errors once one is known to exist.
  ASSERT_EQ(byConnected.error.has_value(), byLink.error.has_value());
  if (!byLink.error) return;
  EXPECT_EQ(byConnected.error->Number(), byLink.error->Number());
  EXPECT_EQ(byConnected.error->Source(), byLink.error->Source());
  // The two descriptions may differ in the member's name alone: "Property Let Link The PEXTOR is
  // not connected." must become "Property Let Connected The PEXTOR is not connected." A
  // description without that start has to be identical for both.
  std::string expected = byLink.error->Description();
  const std::string linkText = "Property Let Link ";
  if (expected.rfind(linkText, 0) == 0) {
    expected.replace(0, linkText.size(), "Property Let Connected ");
  }
  EXPECT_EQ(byConnected.error->Description(), expected);
}

// The rows hold no expected results, as Link's outcome is the measure. LedSettingMissing is a
// connect and fails at the setting; LedSettingOverflows is a disconnect, which does not read it
// and so succeeds.
INSTANTIATE_TEST_SUITE_P(
    Connection, ConnectedIsLink,
    ::testing::Values(SetterCase{"ConnectLedEnabled", " 1", false, kTrue16, 1},
                      SetterCase{"ConnectLedDisabled", " 0", false, kTrue16, 1},
                      SetterCase{"ConnectWhileLinked", " 0", true, kTrue16, 1},
                      SetterCase{"AnyNonZeroConnects", " 1", false, 7, 1},
                      SetterCase{"DisconnectLinked", " 0", true, kFalse16, 1},
                      SetterCase{"DisconnectNeverLinked", " 1", false, kFalse16, 1},
                      SetterCase{"ControllerAbsent", " 1", false, kTrue16, 0},
                      SetterCase{"ControllerAbsentKeepsLinked", " 1", true, kTrue16, 0},
                      SetterCase{"LedSettingMissing", "", false, kTrue16, 1},
                      SetterCase{"LedSettingOverflows", "99999", false, kFalse16, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Pins the exact text, which the comparison with Link alone would not do.
TEST_F(DriverTest, ConnectedNamesItselfWhenTheControllerIsAbsent) {
  Focuser& f = Made();
  ports.controller->openResult = 0;
  const ErrorRecord raised = ErrorOf([&] { f.Connected(kTrue16); });
  EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040401));
  EXPECT_EQ(raised.Source(), kSource);
  EXPECT_EQ(raised.Description(), "Property Let Connected The PEXTOR is not connected.");
}

// Set through one name, read through the other, in all four orders of names and values.
TEST_F(DriverTest, LinkAndConnectedAreOneState) {
  Focuser& f = Made();
  f.Link(kTrue16);
  EXPECT_EQ(f.Connected(), kTrue16);
  f.Connected(kFalse16);
  EXPECT_EQ(f.Link(), kFalse16);
  f.Connected(kTrue16);
  EXPECT_EQ(f.Link(), kTrue16);
  f.Link(kFalse16);
  EXPECT_EQ(f.Connected(), kFalse16);
}

TEST_F(DriverTest, IdentityMembersAnswerWithoutTheOutside) {
  Focuser& f = Made();
  EXPECT_EQ(f.Name(), "Pellanvord PEXTOR");
  EXPECT_EQ(f.DriverVersion(), kDriverVersion);
  EXPECT_EQ(f.DriverInfo(),
            std::string("ASCOM PEXTOR Focuser Driver ") + kVersion + " by Pellanvord");
  // The text must not contain a web address.
  EXPECT_EQ(f.DriverInfo().find("http"), std::string::npos);
  EXPECT_EQ(f.DriverInfo().find("www"), std::string::npos);
  EXPECT_EQ(f.SupportedActions().Count(), 0);
  // None while the option "AbsolutePosition" is absent, which is all it reads.
  EXPECT_CALLS(ports.log, CallLog{"Read PEXTOR.Focuser AbsolutePosition []"});
}

// While the stand-in is what the calls go to, no client may take it for a PEXTOR.
TEST_F(DriverTest, DriverInfoNamesTheSimulatedControllerWhileItIsTheLibrary) {
  Focuser& f = Made();
  // Switched on and off on the same object, which shows that the text is built at each call and
  // not kept from construction.
  ports.controller->simulated = true;
  const std::string info =
      std::string("ASCOM PEXTOR Focuser Driver ") + kVersion + " by Pellanvord";
  EXPECT_EQ(f.DriverInfo(), info + " (simulated controller)");
  ports.controller->simulated = false;
  EXPECT_EQ(f.DriverInfo(), info);
  EXPECT_TRUE(ports.log.empty());
}

TEST_F(DriverTest, DescriptionIsTheTextRegisteredInTheProfile) {
  // Not made through Made(), which would clear the registration lines this test reads.
  Focuser made(ports, setupDialog);
  // An ASSERT, because the next line indexes the log. Entry 0 is the device type, entry 1 the
  // registration.
  ASSERT_EQ(ports.log.size(), 2u);
  EXPECT_EQ(ports.log[1], "Register PEXTOR.Focuser " + made.Description());
  EXPECT_EQ(made.Description(), "Pellanvord PEXTOR Focus Motor Controller");
}

// A name of any length is quoted up to 64 characters, then "…"; a character of several
// bytes is never cut.
TEST_F(DriverTest, AnActionNameIsQuotedUpToSixtyFourCharacters) {
  Focuser& f = Made();
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string eAcute = "\xC3\xA9";        // 2 bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 4 bytes, a surrogate pair in UTF-16
  // Repeats a whole string, which std::string's count constructor cannot do for a character of
  // several bytes.
  auto times = [](const std::string& text, std::size_t count) {
    std::string all;
    for (std::size_t i = 0; i < count; ++i) all += text;
    return all;
  };
  // The limit counts characters, not bytes or UTF-16 units: 64 two-byte characters, 128 bytes,
  // stay whole. With 63 x, the clef and a y, the clef is the 64th character and is kept, while the
  // y gives way to the ellipsis. As the 65th character the clef is dropped with all its four
  // bytes.
  const struct {
    const char* name;
    std::string action;
    std::string quoted;
  } cases[] = {
      {"64 characters", std::string(64, 'x'), std::string(64, 'x')},
      {"65 characters", std::string(65, 'x'), std::string(64, 'x') + ellipsis},
      {"5 million characters", std::string(5'000'000, 'x'), std::string(64, 'x') + ellipsis},
      {"64 two-byte characters", times(eAcute, 64), times(eAcute, 64)},
      {"65 two-byte characters", times(eAcute, 65), times(eAcute, 64) + ellipsis},
      {"a four-byte 64th character", std::string(63, 'x') + clef + "y",
       std::string(63, 'x') + clef + ellipsis},
      {"a four-byte 65th character", std::string(64, 'x') + clef, std::string(64, 'x') + ellipsis},
      {"blanks count", std::string(70, ' '), std::string(64, ' ') + ellipsis},
  };
  for (const auto& c : cases) {
    const ErrorRecord raised = ErrorOf([&] { (void)f.Action(c.action, ""); });
    // Shows the short case name on a failure, since an action may be five million characters long.
    EXPECT_EQ(raised.Number(), kActionNotImplemented) << c.name;
    EXPECT_EQ(raised.Description(),
              "Method Action \"" + c.quoted + "\" is not implemented in this driver.")
        << c.name;
  }
}

TEST_F(DriverTest, ActionsAndRawCommandsAreRefusedWithoutTheOutside) {
  Focuser& f = Made();
  struct Case {
    std::function<void()> call;
    std::int32_t number;
    std::string description;
  };
  // Each raw command is refused the same way whichever flag it gets, and an empty action name is
  // still quoted, as "".
  const std::vector<Case> cases = {
      {[&] { (void)f.Action("Home", ""); }, kActionNotImplemented,
       "Method Action \"Home\" is not implemented in this driver."},
      {[&] { (void)f.Action("", "x"); }, kActionNotImplemented,
       "Method Action \"\" is not implemented in this driver."},
      {[&] { f.CommandBlind(":GR#", kFalse16); }, kNotImplemented,
       "Method CommandBlind is not implemented in this driver."},
      {[&] { f.CommandBlind("", kTrue16); }, kNotImplemented,
       "Method CommandBlind is not implemented in this driver."},
      {[&] { (void)f.CommandBool(":GR#", kFalse16); }, kNotImplemented,
       "Method CommandBool is not implemented in this driver."},
      {[&] { (void)f.CommandBool(":GR#", kTrue16); }, kNotImplemented,
       "Method CommandBool is not implemented in this driver."},
      {[&] { (void)f.CommandString(":GR#", kFalse16); }, kNotImplemented,
       "Method CommandString is not implemented in this driver."},
      {[&] { (void)f.CommandString(":GR#", kTrue16); }, kNotImplemented,
       "Method CommandString is not implemented in this driver."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ErrorRecord raised = ErrorOf(c.call);
    EXPECT_EQ(raised.Number(), c.number) << c.description;
    EXPECT_EQ(raised.Source(), kSource);
    EXPECT_EQ(raised.Description(), c.description);
  }
  // Covers all the cases together: none of them reached the store or the controller.
  EXPECT_TRUE(ports.log.empty());
}

TEST_F(DriverTest, DisposeLeavesTheObjectWorking) {
  Focuser& f = Made();
  f.Link(kTrue16);
  ports.log.clear();
  // Must not disconnect: the log stays empty, Connected still answers kTrue16, and a later move
  // and disconnect run in full.
  f.Dispose();
  EXPECT_TRUE(ports.log.empty());
  EXPECT_EQ(f.Connected(), kTrue16);
  f.Move(10);
  f.Connected(kFalse16);
  // The two motor-off and LED-red pairs are both expected: the first ends the move of 10, the
  // second belongs to the disconnect and is followed by the close.
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                        "PEXTOR_FocuserForward", "ArmStop 10", "PEXTOR_FocuserOff", "PEXTOR_LEDRed",
                        "PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}));
}

TEST(StringListTest, IndexesFromZeroAndRefusesEverythingElse) {
  const StringList empty({});
  const StringList two({"first", "second"});
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(two.Count(), 2);
  EXPECT_EQ(two.Item(0), "first");
  EXPECT_EQ(two.Item(1), "second");
  // Covers the first index past the end, which for an empty list is 0, and negative ones. The two
  // extreme values would show an index that wraps around in a conversion or a sum.
  const std::vector<std::pair<const StringList*, std::int32_t>> outside = {
      {&empty, 0},
      {&empty, -1},
      {&two, 2},
      {&two, -1},
      {&two, std::numeric_limits<std::int32_t>::min()},
      {&two, std::numeric_limits<std::int32_t>::max()}};
  for (const auto& [list, index] : outside) {
    SCOPED_TRACE("index " + std::to_string(index));
    const ErrorRecord raised = ErrorOf([&] { (void)list->Item(index); });
    // 9 is the Visual Basic run-time error for a subscript out of range.
    EXPECT_EQ(raised.Number(), 9) << index;
    EXPECT_EQ(raised.Description(), "Subscript out of range");
  }
}

}  // namespace
}  // namespace pextor::test
