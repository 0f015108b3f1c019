// A run of the motor belongs to the process, not to the object that started it: any
// object's Halt or disconnect ends an asynchronous one at once, a Move waits for it to end,
// and a released starter changes nothing. A Move or setup dialog begun from inside a
// controller call is refused.
#include <functional>
#include <memory>
#include <string>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

struct EndCase : NamedRow {
  bool releaseStarter;
  std::function<void(Focuser&)> end;  // by the other object
  CallLog calls;                      // of the end
};

class EndedByAnotherObject : public DriverTable<EndCase> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ports.profile["AsynchronousMove"] = " 1";
  }
};

TEST_P(EndedByAnotherObject, AtOnceWithTheGateFreeAndNoObjectMoving) {
  const EndCase& c = GetParam();
  Made().Link(kTrue16);
  Focuser other(ports, setupDialog, gate, connection);
  other.Link(kTrue16);
  focuser->Move(30000);
  if (c.releaseStarter) focuser.reset();
  ports.log.clear();

  c.end(other);
  EXPECT_CALLS(ports.HardwareCalls(), c.calls);
  EXPECT_FALSE(ports.stops.LastArmed()) << "the stop was taken back";
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
  EXPECT_EQ(other.IsMoving(), kFalse16);
  if (focuser) {
    EXPECT_EQ(focuser->IsMoving(), kFalse16);
  }
  ports.log.clear();
  ports.profile["AsynchronousMove"] = " 0";
  other.Link(kTrue16);
  other.Move(100);
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_Open", "PEXTOR_Reset", "PEXTOR_FocuserSpeed 200",
                        "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen", "PEXTOR_FocuserForward",
                        "ArmStop 100", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}));
}

INSTANTIATE_TEST_SUITE_P(
    ProcessMove, EndedByAnotherObject,
    ::testing::Values(
        EndCase{
            {"Halt"}, false, [](Focuser& f) { f.Halt(); }, {"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
        EndCase{{"HaltAfterTheStarterWasReleased"},
                true,
                [](Focuser& f) { f.Halt(); },
                {"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
        // The other object stays linked: the controller is not closed under the starter.
        EndCase{{"Disconnect"},
                false,
                [](Focuser& f) { f.Link(kFalse16); },
                {"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
        EndCase{{"DisconnectAfterTheStarterWasReleased"},
                true,
                [](Focuser& f) { f.Link(kFalse16); },
                {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DriverTest, AMoveWaitsForTheRunningAsynchronousMoveThenRuns) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  f.Link(kTrue16);
  f.Move(500);
  ports.log.clear();
  Bool16 movingWhileWaiting = kFalse16;
  ErrorRecord reentered(0, "", "");
  ports.delay->duringWait = [&] {
    movingWhileWaiting = f.IsMoving();
    reentered = ErrorOf([&] { f.Move(10); });
  };
  f.Move(-500);
  EXPECT_EQ(movingWhileWaiting, kTrue16);
  EXPECT_EQ(reentered.Number(), ec::ErrInvalidOperation);
  EXPECT_EQ(reentered.Description(), "Method Move is refused while a Move is in progress.");
  EXPECT_EQ(
      ports.HardwareCalls(),
      (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3",
               "PEXTOR_LEDGreen", "PEXTOR_FocuserReverse", "ArmStop 500"}));
  EXPECT_EQ(f.IsMoving(), kTrue16);
  EXPECT_FALSE(gate.Waiting());
}

// A synchronous Move still refuses another: nothing waits for a Move that waits itself.
TEST_F(DriverTest, AMoveDuringASynchronousMoveIsStillRefused) {
  Focuser& f = Made();
  ErrorRecord reentered(0, "", "");
  ports.delay->duringWait = [&] { reentered = ErrorOf([&] { f.Move(10); }); };
  f.Move(300);
  EXPECT_EQ(reentered.Number(), ec::ErrInvalidOperation);
}

struct InsideCallCase : NamedRow {
  std::function<void(Focuser&)> member;
  const char* refusal;
};

class InsideAControllerCall : public DriverTable<InsideCallCase> {};

// A library that serves messages inside a call holds the call's lock while a handler runs:
// a Move begun there would wait for a stop that waits for that lock.
TEST_P(InsideAControllerCall, AMoveOrTheDialogIsRefused) {
  const InsideCallCase& c = GetParam();
  Focuser& f = Made();
  ErrorRecord raised(0, "", "");
  bool handled = false;
  ports.controller->duringCall = [&](Controller::EntryPoint entry) {
    if (entry != Controller::EntryPoint::FocuserOff || handled) return;
    handled = true;
    raised = ErrorOf([&] { c.member(f); });
  };
  f.Halt();
  EXPECT_TRUE(handled);
  EXPECT_EQ(raised.Number(), ec::ErrInvalidOperation);
  EXPECT_EQ(raised.Description(), c.refusal);
  EXPECT_CALLS(ports.HardwareCalls(), CallLog{"PEXTOR_FocuserOff"});
}

INSTANTIATE_TEST_SUITE_P(
    ProcessMove, InsideAControllerCall,
    ::testing::Values(InsideCallCase{{"Move"},
                                     [](Focuser& f) { f.Move(100); },
                                     "Method Move is refused while a call of the controller "
                                     "library is in progress on this thread."},
                      InsideCallCase{{"SetupDialog"},
                                     [](Focuser& f) { f.SetupDialog(); },
                                     "Method SetupDialog is refused while a call of the "
                                     "controller library is in progress on this thread."}),
    [](const auto& row) { return std::string(row.param.name); });

// The remarks say why each motor-off was sent, for the log.
TEST_F(DriverTest, EveryMotorOffIsRemarkedWithItsReason) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser other(ports, setupDialog, gate, connection);
  Focuser& f = Made();  // the fakes' controller is the last one made: this object's
  f.Link(kTrue16);
  f.Move(300);
  ports.stops.RunLast();
  f.Move(300);
  f.Halt();
  f.Move(300);
  other.Link(kFalse16);
  f.Move(300);
  f.Link(kFalse16);  // its own move: run to its stop first
  f.Halt();
  EXPECT_EQ(ports.controller->remarks,
            (std::vector<std::string>{
                "stop armed: 300 ms", "motor off: the stop at the deadline of Move(300)",
                "stop armed: 300 ms", "motor off: Halt", "stop armed: 300 ms",
                // the other object's disconnect remarks on its own
                // controller
                "stop armed: 300 ms", "motor off: the stop at the deadline of Move(300)",
                "motor off: a disconnect", "motor off: Halt"}));
}

// With Asynchronous Move on, Move needs the object's connection: a version-4 program that
// missed a failed connect, or moves after Disconnect, is told so and the controller is not
// called. Halt needs none. With the option off, Move without a link runs as it always has.
TEST_F(DriverTest, AnAsynchronousMoveNeedsAConnectionAndHaltNeverDoes) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  const std::function<void()> unlinked[] = {
      [] {},
      [&] {
        f.Connect();
        f.Disconnect();
      },
      [&] {
        ports.controller->openResult = 0;
        ErrorOf([&] { f.Connect(); });
        ports.controller->openResult = 1;
      },
  };
  for (const auto& makeUnlinked : unlinked) {
    makeUnlinked();
    ports.log.clear();
    const ErrorRecord raised = ErrorOf([&] { f.Move(100); });
    EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040407u));
    EXPECT_EQ(raised.Description(), "Method Move The PEXTOR is not connected.");
    EXPECT_TRUE(ports.HardwareCalls().empty());
    EXPECT_EQ(f.IsMoving(), kFalse16);
    EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
    f.Halt();
    EXPECT_CALLS(ports.HardwareCalls(), CallLog{"PEXTOR_FocuserOff"});
  }
  ports.profile["AsynchronousMove"] = " 0";
  ports.log.clear();
  f.Move(100);
  EXPECT_CALLS(
      ports.HardwareCalls(),
      (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
               "PEXTOR_FocuserForward", "ArmStop 100", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}));
}

// The object's own disconnect lets its asynchronous move run to its stop, serving calls
// meanwhile (a Halt then ends it at once); the disconnect follows.
TEST_F(DriverTest, ItsOwnDisconnectLetsAnAsynchronousMoveEndFirst) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  f.Link(kTrue16);
  f.Move(400);
  ports.log.clear();
  Bool16 movingWhileWaiting = kFalse16;
  ports.delay->duringWait = [&] {
    movingWhileWaiting = f.IsMoving();
    f.Halt();
  };
  f.Disconnect();
  EXPECT_EQ(movingWhileWaiting, kTrue16);
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_FocuserOff", "PEXTOR_LEDRed",
                        "PEXTOR_Close"}));
  EXPECT_EQ(ports.controller->remarks.at(1), "motor off: Halt");
  EXPECT_FALSE(ports.stops.LastArmed());
  EXPECT_EQ(f.Connected(), kFalse16);
}

// The process's last reference going waits for a run still in progress, remarked first; with
// nothing running it waits for nothing.
TEST_F(DriverTest, TheLastReleaseWaitsForTheRunningMove) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  EXPECT_FALSE(gate.WaitForRunAtLastRelease());
  f.Link(kTrue16);
  f.Move(500);
  focuser.reset();
  ports.log.clear();
  EXPECT_TRUE(gate.WaitForRunAtLastRelease());
  EXPECT_CALLS(ports.HardwareCalls(), (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}));
  EXPECT_EQ(ports.controller->remarks.back(), "motor off: the stop at the deadline of Move(500)");
  EXPECT_EQ(ports.controller->remarks.at(ports.controller->remarks.size() - 2),
            "a move is still running at the last release: waiting for its stop");
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
  EXPECT_FALSE(gate.WaitForRunAtLastRelease());
}

}  // namespace
}  // namespace pextor::test
