// The options beside the four settings: each one's effect, and its absence.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

// One row of the LongestMove table: what the store holds, the argument given to Move, and the
// error expected. The description is compared only when number is not 0, so rows whose move runs
// leave it empty.
struct LongestCase : NamedRow {
  std::optional<std::string> stored;  // nullopt: absent
  std::int32_t position;
  std::int32_t number;  // 0: the move runs
  std::string description;
};

class LongestMoveTable : public DriverTable<LongestCase> {};

// A row either runs or is refused. For a refusal it is not enough that the error is right: no
// hardware call may have gone out, and the gate must be back at None, or the refused move would
// block whatever comes after it.
TEST_P(LongestMoveTable, ALongerMoveIsRefusedBeforeAnyControllerCall) {
  const LongestCase& c = GetParam();
  // The absent row stores nothing here, so it depends on the fixture not storing LongestMove
  // itself.
  if (c.stored) ports.profile["LongestMove"] = *c.stored;
  Focuser& f = Made();
  if (c.number == 0) {
    f.Move(c.position);
    // The fifth call is the armed stop, after speed, PWM, green LED and direction. It takes the
    // length without its sign: a move of -5000 arms 5000. The lowest 32-bit number cannot be used
    // as a position here, because its negation does not fit.
    EXPECT_EQ(ports.HardwareCalls().at(4),
              "ArmStop " + std::to_string(c.position < 0 ? -c.position : c.position));
    return;
  }
  const ErrorRecord raised = ErrorOf([&] { f.Move(c.position); });
  EXPECT_EQ(raised.Number(), c.number);
  EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
  EXPECT_EQ(raised.Description(), c.description);
  EXPECT_TRUE(ports.HardwareCalls().empty());
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
}

// The limit is inclusive and holds for both signs: with 2000 stored, -2000 runs and 2001 and -2001
// are refused. The limit 2147483646 is one below the 32-bit maximum, so that a position above it
// still exists. A stored value that breaks the rule refuses even a move of 100; it does not count
// as no limit.
INSTANTIATE_TEST_SUITE_P(
    Option, LongestMoveTable,
    ::testing::Values(
        LongestCase{"AbsentMeansNoLimit", std::nullopt, 5000, 0, ""},
        LongestCase{"ZeroMeansNoLimit", " 0", -5000, 0, ""},
        LongestCase{"AtTheLimitRuns", " 2000", -2000, 0, ""},
        LongestCase{"OverTheLimitOutward", " 2000", 2001, ec::ErrMoveOutOfRange,
                    "Method Move Position 2001 is out of range: the option \"LongestMove\" "
                    "allows at most 2000 ms in either direction."},
        LongestCase{"OverTheLimitInward", " 2000", -2001, ec::ErrMoveOutOfRange,
                    "Method Move Position -2001 is out of range: the option \"LongestMove\" "
                    "allows at most 2000 ms in either direction."},
        LongestCase{"AboveSixteenBits", " 40000", 40000, 0, ""},
        LongestCase{"OverAThirtyTwoBitLimit", " 2147483646", 2147483647, ec::ErrMoveOutOfRange,
                    "Method Move Position 2147483647 is out of range: the option \"LongestMove\" "
                    "allows at most 2147483646 ms in either direction."},
        LongestCase{"NotANumber", "long", 100, ec::ErrInvalidPropertyValue,
                    "Invalid property value: the option \"LongestMove\" is stored as \"long\", "
                    "not as a whole number from 0 to 2147483647. Change it in the Options part "
                    "of PEXTOR Focuser Setup."},
        LongestCase{"NotWhole", "1.5", 100, ec::ErrInvalidPropertyValue,
                    "Invalid property value: the option \"LongestMove\" is stored as \"1.5\", "
                    "not as a whole number from 0 to 2147483647. Change it in the Options part "
                    "of PEXTOR Focuser Setup."},
        LongestCase{"Negative", "-5", 100, ec::ErrInvalidPropertyValue,
                    "Invalid property value: the option \"LongestMove\" is stored as \"-5\", "
                    "not as a whole number from 0 to 2147483647. Change it in the Options part "
                    "of PEXTOR Focuser Setup."}),
    [](const auto& row) { return std::string(row.param.name); });

// Only 1 turns the asynchronous Move on, and version 4 is announced only with it; a value
// the rule does not take counts as off for both, so they always agree.
TEST_F(DriverTest, AsynchronousMoveOptionDecidesMoveAndInterfaceVersion) {
  // The text is judged by its number, not its spelling: "1e0" is 1 and turns the option on, while
  // 2, 1.5, -1 and "yes" all leave it off.
  const struct {
    std::optional<std::string> stored;
    bool asynchronous;
  } cases[] = {{std::nullopt, false}, {" 0", false}, {" 2", false}, {"1.5", false},
               {"yes", false},        {"-1", false}, {" 1", true},  {"1e0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    // All cases share one test body, so each pass sets the fixture up again and removes the option
    // before storing its own value.
    SetUp();
    ports.profile.erase("AsynchronousMove");
    if (c.stored) ports.profile["AsynchronousMove"] = *c.stored;
    Focuser& f = Made();
    f.Link(kTrue16);
    EXPECT_EQ(f.InterfaceVersion(), c.asynchronous ? 4 : 3);
    f.Move(200);
    // With the option off, Move returns only after its run has ended, so nothing is moving and no
    // stop is pending. With it on, the motor counts as moving until the armed stop is run by hand
    // below.
    EXPECT_EQ(f.IsMoving(), c.asynchronous ? kTrue16 : kFalse16) << "after Move returned";
    EXPECT_EQ(ports.stops.LastArmed(), c.asynchronous);
    ports.stops.RunLast();
    EXPECT_EQ(f.IsMoving(), kFalse16);
    // Ends this pass's object before the next SetUp; the reference f must not be used after this.
    focuser.reset();
  }
}

// A switch that breaks the rule is off, and the log is told why.
TEST_F(DriverTest, ABrokenSwitchIsRemarkedForTheLog) {
  ports.profile["AsynchronousMove"] = "yes";
  Focuser& f = Made();
  EXPECT_EQ(f.InterfaceVersion(), 3);
  // The whole list is compared, so one remark is expected and a repeated one would fail as well.
  EXPECT_EQ(ports.controller->remarks,
            (std::vector<std::string>{
                "Invalid property value: the option \"AsynchronousMove\" is stored as \"yes\", not "
                "as 0 or 1, so it counts as off. Change it in the Options part of PEXTOR Focuser "
                "Setup."}));
}

// InterfaceVersion never fails: a store that cannot be read counts as off.
TEST_F(DriverTest, InterfaceVersionNeverFails) {
  Focuser& f = Made();
  // Set after the object is made, so that the failure meets the read behind InterfaceVersion and
  // not the construction.
  ports.faults.Fail("ProfileRead", ErrorRecord(5, "Profile", "Access is denied."));
  EXPECT_EQ(f.InterfaceVersion(), 3);
}

// While an asynchronous move runs, the re-entry rule holds as for a waiting Move, on every
// object of the process; and every object sees the motor run. Connected = True and Connect()
// answer alike: refused, for the connected object and for one that is not.
TEST_F(DriverTest, AnAsynchronousMoveRefusesDialogAndConnectUntilItsStop) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  // A second object on the same ports, gate and connection: what it answers about the move can
  // only come from what the two share.
  auto other = std::make_unique<Focuser>(ports, setupDialog, gate, connection);
  f.Link(kTrue16);
  f.Move(300);
  // Cleared after the Move has made its calls, so that the empty log checked after the loop speaks
  // for the refused calls alone.
  ports.log.clear();
  for (Focuser* target : {&f, other.get()}) {
    SCOPED_TRACE(target == &f ? "the connected object" : "an object not connected");
    EXPECT_EQ(ErrorOf([&] { target->SetupDialog(); }).Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(target->IsMoving(), kTrue16);
    // Read before the two refused attempts and compared after them: a refusal must leave the
    // connected state as it was.
    const Bool16 linked = target->Connected();
    const ErrorRecord byProperty = ErrorOf([&] { target->Connected(kTrue16); });
    const ErrorRecord byMethod = ErrorOf([&] { target->Connect(); });
    EXPECT_EQ(byProperty.Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(byMethod.Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(byProperty.Description(),
              "Property Let Connected is refused while a Move is in progress.");
    EXPECT_EQ(byMethod.Description(), "Method Connect is refused while a Move is in progress.");
    EXPECT_EQ(target->Connected(), linked);
  }
  EXPECT_TRUE(ports.log.empty());
  // Running the pending stop ends the move, and the object that did not start it must see that
  // too.
  ports.stops.RunLast();
  EXPECT_EQ(other->IsMoving(), kFalse16);
  ports.log.clear();
  f.Connect();
  EXPECT_TRUE(ports.log.empty()) << "connected, no move: Connect does nothing";
  // A new move is accepted here only because the stop gave the gate back.
  f.Move(-100);
  EXPECT_EQ(other->IsMoving(), kTrue16);
}

TEST_F(DriverTest, ConnectAndDisconnectCallNothingWhenAlreadyThere) {
  Focuser& f = Made();
  f.Disconnect();
  EXPECT_TRUE(ports.log.empty());
  f.Connect();
  // Clearing the log further down also empties what HardwareCalls returns, so the later check
  // lists the disconnect's calls without these two.
  EXPECT_CALLS(ports.HardwareCalls(), (CallLog{"PEXTOR_Open", "PEXTOR_Reset"}));
  EXPECT_EQ(f.Connected(), kTrue16);
  ports.log.clear();
  f.Connect();
  EXPECT_TRUE(ports.log.empty());
  // Connect has done all its work by the time it returns, so there is no connecting state left to
  // see.
  EXPECT_EQ(f.Connecting(), kFalse16);
  f.Disconnect();
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}));
  EXPECT_EQ(f.Link(), kFalse16);
}

TEST_F(DriverTest, AFailedConnectSaysWhichMember) {
  Focuser& f = Made();
  // With 0 as its result the open counts as failed. The description must then begin with the
  // member the client called, Connect, though Link and Connected can make the connection too.
  ports.controller->openResult = 0;
  const ErrorRecord raised = ErrorOf([&] { f.Connect(); });
  EXPECT_EQ(raised.Number(), ec::ErrNotConnected);
  EXPECT_EQ(raised.Description(), "Method Connect The PEXTOR is not connected.");
}

TEST_F(DriverTest, DeviceStateIsTheMovingFlagAndTheTimeOfReading) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  f.Connect();
  // Taken before the first reading, so the time stamp must lie between this moment and the one
  // read after DeviceState returns.
  const auto before = std::chrono::system_clock::now();
  EXPECT_EQ(f.DeviceState().IsMoving, kFalse16);
  f.Move(300);
  const Focuser::State moving = f.DeviceState();
  EXPECT_EQ(moving.IsMoving, kTrue16);
  EXPECT_GE(moving.TimeStamp, before);
  EXPECT_LE(moving.TimeStamp, std::chrono::system_clock::now());
  f.Halt();
  EXPECT_EQ(f.DeviceState().IsMoving, kFalse16);
}

}  // namespace
}  // namespace pextor::test
