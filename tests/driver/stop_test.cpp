// The motor's stop is the driver's own: armed when the motor starts, run at the deadline
// whatever else happens meanwhile. For each thing that can happen while the motor runs, the
// controller sees one sequence, the move ends and the gate is free again; in both kinds of
// Move.
#include <functional>
#include <string>
#include <vector>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

enum class Kind { Synchronous, Asynchronous };

struct StopCase : NamedRow {
  Kind kind;
  // Done while the motor runs: inside the wait of a synchronous Move, after an asynchronous
  // Move has returned.
  std::function<void(std::unique_ptr<Focuser>&)> meanwhile;
  // Faults set before the Move.
  std::function<void(FakeWorld&)> faults;
  CallLog calls;  // after the settings' calls
  bool moveFails;
  bool stopRunsAtDeadline;  // whether the armed stop is still there for its deadline
};

const CallLog kStart = {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                        "PEXTOR_FocuserForward", "ArmStop 300"};

CallLog Started(const CallLog& rest) {
  CallLog calls = kStart;
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

const ErrorRecord kWaitFailed(-2147467259, "Util", "The wait failed.");

void Nothing(std::unique_ptr<Focuser>&) {}
void HaltIt(std::unique_ptr<Focuser>& f) { f->Halt(); }
void Disconnect(std::unique_ptr<Focuser>& f) { f->Link(kFalse16); }
void Release(std::unique_ptr<Focuser>& f) { f.reset(); }

class StopTable : public DriverTable<StopCase> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (GetParam().kind == Kind::Asynchronous) ports.profile["AsynchronousMove"] = " 1";
  }
};

TEST_P(StopTable, TheControllerSeesOneSequenceAndTheMoveEnds) {
  const StopCase& c = GetParam();
  Focuser& f = Made();
  f.Link(kTrue16);
  FakeDelay& delay = *ports.delay;
  ArmedStops& stops = ports.stops;
  if (c.faults) c.faults(ports);
  ports.log.clear();
  Bool16 movingMeanwhile = kFalse16;
  bool ran = false;
  const auto meanwhile = [&] {
    ran = true;
    movingMeanwhile = focuser->IsMoving();
    c.meanwhile(focuser);
  };
  if (c.kind == Kind::Synchronous) delay.duringWait = meanwhile;

  ErrorRecord raised(0, "", "");
  try {
    f.Move(300);
  } catch (const ErrorRecord& error) {
    raised = error;
  }
  EXPECT_EQ(raised.Number() != 0, c.moveFails) << raised.Description();
  if (c.kind == Kind::Asynchronous && !c.moveFails) {
    EXPECT_EQ(gate.Current(), MotorGate::Activity::Move) << "the asynchronous move holds the gate";
    meanwhile();
  }
  EXPECT_EQ(stops.LastArmed(), c.stopRunsAtDeadline);
  stops.RunLast();

  EXPECT_CALLS(ports.HardwareCalls(), c.calls);
  if (!c.moveFails) {
    EXPECT_TRUE(ran);
    EXPECT_EQ(movingMeanwhile, kTrue16);
  }
  if (focuser) {
    EXPECT_EQ(focuser->IsMoving(), kFalse16);
  }
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
  EXPECT_FALSE(stops.LastArmed());
}

INSTANTIATE_TEST_SUITE_P(
    Stop, StopTable,
    ::testing::Values(StopCase{"SyncAlone",
                               Kind::Synchronous,
                               Nothing,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               false},
                      // The Halt is served at once; the Move still waits out its time.
                      StopCase{"SyncHalt",
                               Kind::Synchronous,
                               HaltIt,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               false},
                      // The disconnect is served at once; the end of the Move follows it as before.
                      StopCase{"SyncDisconnect",
                               Kind::Synchronous,
                               Disconnect,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close",
                                        "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               false},
                      // A failing wait takes the stop back and switches the motor off itself, once.
                      StopCase{
                          "SyncWaitFails", Kind::Synchronous, Nothing,
                          [](FakeWorld& w) { w.faults.Fail("WaitServingMessages", kWaitFailed); },
                          Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}), true, false},
                      StopCase{"SyncArmFails",
                               Kind::Synchronous,
                               Nothing,
                               [](FakeWorld& w) { w.faults.Fail("ArmStop", kWaitFailed); },
                               {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                                "PEXTOR_FocuserForward", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"},
                               true,
                               false},
                      StopCase{"AsyncAlone",
                               Kind::Asynchronous,
                               Nothing,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               true},
                      // Halt ends an asynchronous move: its stop never runs.
                      StopCase{"AsyncHalt",
                               Kind::Asynchronous,
                               HaltIt,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               false},
                      // The object's own disconnect lets its move run to the stop first (a
                      // script's "Move, disconnect"), and nothing follows the close.
                      StopCase{"AsyncDisconnect",
                               Kind::Asynchronous,
                               Disconnect,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_FocuserOff",
                                        "PEXTOR_LEDRed", "PEXTOR_Close"}),
                               false,
                               false},
                      // Releasing the object neither stops the motor early nor leaves it running.
                      StopCase{"AsyncReleased",
                               Kind::Asynchronous,
                               Release,
                               {},
                               Started({"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}),
                               false,
                               true},
                      StopCase{"AsyncArmFails",
                               Kind::Asynchronous,
                               Nothing,
                               [](FakeWorld& w) { w.faults.Fail("ArmStop", kWaitFailed); },
                               {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                                "PEXTOR_FocuserForward", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"},
                               true,
                               false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pextor::test
