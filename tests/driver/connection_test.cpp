/*
 * Checks what a let of Link or Connected does: which controller calls it makes, what state it
 * leaves and which error it raises. The table stores a text in LEDEnabled, links beforehand where
 * the row asks for it, sets the result of PEXTOR_Open and then compares the calls with the row.
 * The other tests cover unusable settings, the moving flag and the claim that objects of one
 * process share. The call log is cleared after each preparing step, so that a comparison sees just
 * the call under test.
 */
#include <functional>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

struct LinkCase : NamedRow {
  std::string led;
  // True makes the test connect once beforehand, while PEXTOR_Open still succeeds.
  bool linkedBefore;
  Bool16 newVal;
  // PEXTOR_Open's 32-bit result, of which the low 16 bits decide. 0x10000 has low bits 0 and
  // counts as no controller; -65535 is 0xFFFF0001, has low bits 1 and connects.
  std::int32_t openResult;
  CallLog calls;
  // Expected reading of Link afterwards. Any connect reads back as kTrue16, even when the let was
  // given 1.
  Bool16 linkedAfter;
  bool fails;
};

class LinkTable : public DriverTable<LinkCase> {};

TEST_P(LinkTable, CallsAndStateFollowTheTable) {
  const LinkCase& c = GetParam();
  // The typical settings are already stored by SetUp; the row replaces just this one.
  ports.profile["LEDEnabled"] = c.led;
  Focuser& f = Made();
  if (c.linkedBefore) {
    f.Link(kTrue16);
    ports.log.clear();
  }
  // Set after the preparing connect, which has to succeed even in rows where the controller is
  // then absent.
  ports.controller->openResult = c.openResult;
  if (c.fails) {
    const ErrorRecord raised = ErrorOf([&] { f.Link(c.newVal); });
    // The cast gives the signed form of the code, -2147220479, as the error number is a signed
    // 32-bit value.
    EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040401));
    EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
    EXPECT_EQ(raised.Description(), "Property Let Link The PEXTOR is not connected.");
  } else {
    f.Link(c.newVal);
  }
  EXPECT_CALLS(ports.HardwareCalls(), c.calls);
  EXPECT_EQ(f.Link(), c.linkedAfter);
  // A connect reads "LEDEnabled" first; a disconnect reads no setting at all.
  if (c.newVal != 0) {
    EXPECT_EQ(ports.log.front(), "Read PEXTOR.Focuser LEDEnabled []");
  } else {
    // Comparing the whole log, not just the hardware calls, is what proves that no setting was
    // read.
    EXPECT_CALLS(ports.log, c.calls);
  }
}

// The motor is switched off first and the controller closed last, so the stop is sent while the
// connection is still open. The LED goes red whatever LEDEnabled holds.
const CallLog kDisconnect = {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"};

// A connect opens and resets, then adds PEXTOR_LEDOff if LEDEnabled is 0; 1 and 2 both leave the
// LED alone. Connecting while linked opens again without a close in between. When the open fails
// nothing follows it, and the earlier state stays: unlinked stays unlinked, linked stays linked.
INSTANTIATE_TEST_SUITE_P(
    Link, LinkTable,
    ::testing::Values(
        LinkCase{"DisconnectNeverLinked", " 1", false, kFalse16, 1, kDisconnect, kFalse16, false},
        LinkCase{"DisconnectLinkedLedOffStillRed", " 0", true, kFalse16, 1, kDisconnect, kFalse16,
                 false},
        LinkCase{"ConnectLedDisabled",
                 " 0",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset", "PEXTOR_LEDOff"},
                 kTrue16,
                 false},
        LinkCase{"ConnectLedEnabled",
                 " 1",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"ConnectLedTwoCountsAsEnabled",
                 " 2",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"AnyNonZeroConnects",
                 " 1",
                 false,
                 1,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"ConnectWhileLinkedOpensAgain",
                 " 0",
                 true,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset", "PEXTOR_LEDOff"},
                 kTrue16,
                 false},
        LinkCase{"ControllerAbsent", " 1", false, kTrue16, 0, {"PEXTOR_Open"}, kFalse16, true},
        LinkCase{
            "ControllerAbsentKeepsLinked", " 1", true, kTrue16, 0, {"PEXTOR_Open"}, kTrue16, true},
        LinkCase{"OnlyLow16BitsOfOpenCount",
                 " 1",
                 false,
                 kTrue16,
                 0x10000,
                 {"PEXTOR_Open"},
                 kFalse16,
                 true},
        LinkCase{"HighBitsIgnoredWhenLowSet",
                 " 1",
                 false,
                 kTrue16,
                 -65535,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DriverTest, BadLedSettingFailsConnectBeforeTheController) {
  // Text that is no number, the empty one included, raises 13 (type mismatch). 99999 is a number
  // but exceeds 32767, the largest 16-bit value, and raises 6 (overflow).
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"", 13}, {"yes", 13}, {"99999", 6}};
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE("LEDEnabled '" + text + "'");
    ports.profile["LEDEnabled"] = text;
    // The first round creates the object and later rounds get the same one, so each connect has to
    // read the setting afresh.
    Focuser& f = Made();
    EXPECT_EQ(ErrorOf([&] { f.Link(kTrue16); }).Number(), number);
    EXPECT_EQ(ErrorOf([&] { f.Connected(kTrue16); }).Number(), number);
    EXPECT_TRUE(ports.HardwareCalls().empty());
    EXPECT_EQ(f.Link(), kFalse16);
  }
}

// The disconnect never used the setting: a missing or broken one must not make it
// impossible, least of all as an emergency stop.
TEST_F(DriverTest, DisconnectWorksWhateverLedSettingIsStored) {
  const std::function<void(Focuser&)> disconnects[] = {[](Focuser& f) { f.Link(kFalse16); },
                                                       [](Focuser& f) { f.Connected(kFalse16); }};
  for (const char* text : {"", "yes", "99999", " 0", " 1"}) {
    for (const auto& disconnect : disconnects) {
      SCOPED_TRACE(std::string("LEDEnabled '") + text + "'");
      Focuser& f = Made();
      // A usable value is needed for the connect; the text under test replaces it before the
      // disconnect.
      ports.profile["LEDEnabled"] = " 1";
      f.Link(kTrue16);
      ports.profile["LEDEnabled"] = text;
      ports.log.clear();
      disconnect(f);
      // The full log is compared, so even a harmless read of the setting would fail here.
      EXPECT_CALLS(ports.log, kDisconnect);
      EXPECT_EQ(f.Link(), kFalse16);
    }
  }
}

TEST_F(DriverTest, ConnectClearsTheMovingFlag) {
  Focuser& f = Made();
  ports.profile["AsynchronousMove"] = " 1";
  f.Link(kTrue16);
  f.Move(10);
  // Runs the stop that the move armed, which ends the move before the next connect.
  ports.stops.RunLast();
  // A connect after the move (not during it: that is refused) starts from not moving.
  f.Link(kTrue16);
  EXPECT_EQ(f.IsMoving(), kFalse16);
}

// One program at a time connects the controller: another program's claim refuses a connect
// before any controller call, naming that program; the process's own objects share the claim
// as they share the connection, and it is given back when the controller is closed or the
// connect failed.
TEST_F(DriverTest, AnotherProgramsClaimRefusesTheConnectBeforeAnyCall) {
  Focuser& f = Made();
  // Shares the gate and the connection with f, as two objects of one process do. Being made
  // second, it is also the one whose controller ports.controller points to.
  Focuser other(ports, setupDialog, gate, connection);
  ports.claim.holder = FakeClaim::Holder{"PEXTOR Focuser Setup", 1234};
  const ErrorRecord byLink = ErrorOf([&] { f.Link(kTrue16); });
  const ErrorRecord byConnect = ErrorOf([&] { f.Connect(); });
  EXPECT_EQ(byLink.Number(), ErrorConstants::ErrInvalidOperation);
  EXPECT_EQ(byLink.Description(),
            "Property Let Link is refused: PEXTOR Focuser Setup (process 1234) is connected to the "
            "PEXTOR; disconnect it there first.");
  EXPECT_EQ(byConnect.Description(),
            "Method Connect is refused: PEXTOR Focuser Setup (process 1234) is connected to the "
            "PEXTOR; disconnect it there first.");
  // Both refusals come before PEXTOR_Open, so the other program's connection is not disturbed.
  EXPECT_TRUE(ports.HardwareCalls().empty());
  EXPECT_EQ(f.Link(), kFalse16);

  ports.claim.holder.reset();  // the other program disconnected, or ended
  f.Link(kTrue16);
  other.Link(kTrue16);
  EXPECT_TRUE(ports.claim.held);
  // Two objects are linked under one claim. The first disconnect leaves it held with no give
  // counted; the second, by the last linked object, gives it back exactly once.
  f.Link(kFalse16);
  EXPECT_TRUE(ports.claim.held) << "another object of the process is still linked";
  EXPECT_EQ(ports.claim.gives, 0);
  other.Link(kFalse16);
  EXPECT_FALSE(ports.claim.held);
  EXPECT_EQ(ports.claim.gives, 1);

  ports.controller->openResult = 0;  // the last object made's: other's
  EXPECT_EQ(ErrorOf([&] { other.Link(kTrue16); }).Number(), ErrorConstants::ErrNotConnected);
  EXPECT_FALSE(ports.claim.held) << "a failed connect holds nothing";
}

}  // namespace
}  // namespace pextor::test
