// The options beside the four settings: each one's effect, and its absence.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

struct LongestCase : NamedRow {
  std::optional<std::string> stored;  // nullopt: absent
  std::int32_t position;
  std::int32_t number;  // 0: the move runs
  std::string description;
};

class LongestMoveTable : public DriverTable<LongestCase> {};

TEST_P(LongestMoveTable, ALongerMoveIsRefusedBeforeAnyControllerCall) {
  const LongestCase& c = GetParam();
  if (c.stored) ports.profile["LongestMove"] = *c.stored;
  Focuser& f = Made();
  if (c.number == 0) {
    f.Move(c.position);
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
        LongestCase{"NotANumber", "long", 100, ec::ErrTypeMismatch,
                    "Type mismatch: the setting \"LongestMove\" is stored but is not a number. "
                    "Delete the value \"LongestMove\" under Focuser Drivers\\PEXTOR.Focuser in "
                    "the ASCOM profile, then open the driver's setup dialog and press OK."},
        LongestCase{"Negative", "-5", 100, ec::ErrInvalidPropertyValue,
                    "Invalid property value: the setting \"LongestMove\" is stored as a negative "
                    "number. Delete the value \"LongestMove\" under Focuser Drivers\\PEXTOR."
                    "Focuser in the ASCOM profile, then open the driver's setup dialog and press "
                    "OK."}),
    [](const auto& row) { return std::string(row.param.name); });

// Only 1 turns the asynchronous Move on, and version 4 is announced only with it.
TEST_F(DriverTest, AsynchronousMoveOptionDecidesMoveAndInterfaceVersion) {
  const struct {
    std::optional<std::string> stored;
    bool asynchronous;
  } cases[] = {{std::nullopt, false}, {" 0", false}, {" 2", false}, {" 1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    SetUp();
    ports.profile.erase("AsynchronousMove");
    if (c.stored) ports.profile["AsynchronousMove"] = *c.stored;
    Focuser& f = Made();
    EXPECT_EQ(f.InterfaceVersion(), c.asynchronous ? 4 : 3);
    f.Move(200);
    EXPECT_EQ(f.IsMoving(), c.asynchronous ? kTrue16 : kFalse16) << "after Move returned";
    EXPECT_EQ(ports.stops.LastArmed(), c.asynchronous);
    ports.stops.RunLast();
    EXPECT_EQ(f.IsMoving(), kFalse16);
    focuser.reset();
  }
}

TEST_F(DriverTest, ABrokenAsynchronousMoveOptionFailsWithItsName) {
  ports.profile["AsynchronousMove"] = "yes";
  Focuser& f = Made();
  EXPECT_EQ(ErrorOf([&] { f.InterfaceVersion(); }).Number(), ec::ErrTypeMismatch);
  const ErrorRecord raised = ErrorOf([&] { f.Move(100); });
  EXPECT_NE(raised.Description().find("\"AsynchronousMove\""), std::string::npos);
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

// While an asynchronous move runs, the re-entry rule holds as for a waiting Move, on every
// object of the process; and every object sees the motor run.
TEST_F(DriverTest, AnAsynchronousMoveRefusesDialogAndConnectUntilItsStop) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  auto other = std::make_unique<Focuser>(ports, setupDialog, gate, connection);
  f.Move(300);
  ports.log.clear();
  for (Focuser* target : {&f, other.get()}) {
    EXPECT_EQ(ErrorOf([&] { target->SetupDialog(); }).Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(ErrorOf([&] { target->Connected(kTrue16); }).Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(target->IsMoving(), kTrue16);
  }
  EXPECT_TRUE(ports.log.empty());
  ports.stops.RunLast();
  EXPECT_EQ(other->IsMoving(), kFalse16);
  f.Move(-100);
  EXPECT_EQ(other->IsMoving(), kTrue16);
}

TEST_F(DriverTest, ConnectAndDisconnectCallNothingWhenAlreadyThere) {
  Focuser& f = Made();
  f.Disconnect();
  EXPECT_TRUE(ports.log.empty());
  f.Connect();
  EXPECT_CALLS(ports.HardwareCalls(), (CallLog{"PEXTOR_Open", "PEXTOR_Reset"}));
  EXPECT_EQ(f.Connected(), kTrue16);
  ports.log.clear();
  f.Connect();
  EXPECT_TRUE(ports.log.empty());
  EXPECT_EQ(f.Connecting(), kFalse16);
  f.Disconnect();
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}));
  EXPECT_EQ(f.Link(), kFalse16);
}

TEST_F(DriverTest, AFailedConnectSaysWhichMember) {
  Focuser& f = Made();
  ports.controller->openResult = 0;
  const ErrorRecord raised = ErrorOf([&] { f.Connect(); });
  EXPECT_EQ(raised.Number(), ec::ErrNotConnected);
  EXPECT_EQ(raised.Description(), "Method Connect The PEXTOR is not connected.");
}

TEST_F(DriverTest, DeviceStateIsTheMovingFlagAndTheTimeOfReading) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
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
