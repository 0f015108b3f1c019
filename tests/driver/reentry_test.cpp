// The re-entry rule: while a Move waits or the setup dialog is open, Move and SetupDialog
// are refused from any object and any thread; everything else is served.
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

using Call = std::function<void(Focuser&)>;

// What holds the gate while the nested call comes in.
enum class Holder { Move, SetupDialog };
// Which object the nested call reaches: the holding one (re-entered) or another one.
enum class Target { SameObject, OtherObject };

struct Scene : NamedRow {
  Holder holder;
  Target target;
};

// Both holders are crossed with both targets. RunHolding alone looks at the target; what the tests
// expect depends on the holder only, so a call must get the same answer on the holding object as
// on the other one.
const std::vector<Scene> kScenes = {
    {"MoveReenteredOnItsObject", Holder::Move, Target::SameObject},
    {"MoveOfAnotherObject", Holder::Move, Target::OtherObject},
    {"DialogReenteredOnItsObject", Holder::SetupDialog, Target::SameObject},
    {"DialogOfAnotherObject", Holder::SetupDialog, Target::OtherObject},
};

// Two objects on one set of fakes and one gate; the nested call runs inside the holder's
// wait (the delay) or its dialog, exactly where the real ones serve queued calls.
class ReentryTest : public DriverTable<Scene> {
 protected:
  // Replaces the base SetUp, which Fresh runs itself. A test that loops over several calls can
  // then rebuild the whole scene for each row instead of carrying over what the last row left.
  void SetUp() override { Fresh(); }

  // Both objects made anew, the fakes as at the start.
  void Fresh() {
    // The old objects go before the fakes they were made on are set up again.
    other.reset();
    focuser.reset();
    // The callback left by an earlier RunHolding refers to that call's locals, which are gone by
    // now, so it has to be replaced before a dialog could run it again.
    setupDialog.whileShown = [] {};
    DriverTest::SetUp();
    holding = &Made();
    // Taken before the second object is made, so it is the delay that ports.delay names right
    // after Made. The nested call must run in the holder's own wait, whatever ports.delay names
    // later.
    holdingDelay = ports.delay;
    other = std::make_unique<Focuser>(ports, setupDialog, gate, connection);
    // What the making of the two objects logged is dropped, so the log starts with the holder's
    // first entry.
    ports.log.clear();
  }

  // Runs the holder with nested called inside it; returns the calls the holder made
  // around it (the nested ones taken out) and stores the nested ones in nestedLog.
  CallLog RunHolding(const Call& nested) {
    Focuser& target = GetParam().target == Target::SameObject ? *holding : *other;
    bool ran = false;  // a nested call that got through must not nest again
    const auto inside = [&] {
      if (std::exchange(ran, true)) return;
      heldBy = gate.Current();
      // Marks where the nested entries begin. With a Move holding, a nested Halt adds
      // PEXTOR_FocuserOff behind ArmStop 300; that entry is copied to nestedLog and cut off again,
      // so the Move's own PEXTOR_FocuserOff and PEXTOR_LEDRed follow ArmStop 300 directly.
      const std::size_t before = ports.log.size();
      // A nested call that is expected to fail has to catch its own error. One that escapes here
      // skips the lines below, so its entries stay in the log, and it passes into the holder's
      // wait or dialog.
      nested(target);
      nestedLog.assign(ports.log.begin() + static_cast<std::ptrdiff_t>(before), ports.log.end());
      ports.log.resize(before);
      // Read while the holder is still inside its wait or dialog: a nested call that freed the
      // gate shows here, though not after the holder has ended.
      stillHeldBy = gate.Current();
    };
    if (GetParam().holder == Holder::Move) {
      holdingDelay->duringWait = inside;
      holding->Move(300);
    } else {
      setupDialog.whileShown = inside;
      holding->SetupDialog();
    }
    return ports.HardwareCalls();
  }

  // The hardware calls of an undisturbed holder, to compare with what RunHolding returns. ArmStop
  // 300 comes from the Move(300) there, so the two numbers change together. The dialog's single
  // call is the LED step that follows it.
  CallLog HolderAlone() const {
    if (GetParam().holder == Holder::Move) {
      return {"PEXTOR_FocuserSpeed 200",
              "PEXTOR_PWMFreq 3",
              "PEXTOR_LEDGreen",
              "PEXTOR_FocuserForward",
              "ArmStop 300",
              "PEXTOR_FocuserOff",
              "PEXTOR_LEDRed"};
    }
    return {"PEXTOR_LEDRed"};
  }

  MotorGate::Activity HeldActivity() const {
    return GetParam().holder == Holder::Move ? MotorGate::Activity::Move
                                             : MotorGate::Activity::SetupDialog;
  }

  // The words that follow "is refused while" in the error text, without the full stop, which the
  // test adds.
  std::string_view InProgress() const {
    return GetParam().holder == Holder::Move ? "a Move is in progress" : "the setup dialog is open";
  }

  // Points to the object that focuser owns, so it is valid only until the next Fresh.
  Focuser* holding = nullptr;
  FakeDelay* holdingDelay = nullptr;
  std::unique_ptr<Focuser> other;
  // Unlike the result of HardwareCalls, this keeps the settings' reads too, so an empty nestedLog
  // means that not even a setting was read.
  CallLog nestedLog;
  MotorGate::Activity heldBy = MotorGate::Activity::None;
  MotorGate::Activity stillHeldBy = MotorGate::Activity::None;
};

// Move(0) is in the table because it must be refused like any other Move, although it has no
// distance to run.
TEST_P(ReentryTest, MotorAndWindowCallsAreRefusedAndChangeNothing) {
  const struct {
    const char* member;
    Call call;
  } refused[] = {
      {"Method Move", [](Focuser& f) { f.Move(100); }},
      {"Method Move", [](Focuser& f) { f.Move(-100); }},
      {"Method Move", [](Focuser& f) { f.Move(0); }},
      {"Method SetupDialog", [](Focuser& f) { f.SetupDialog(); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.member);
    Fresh();
    // Starts with number 0, so a nested call that never ran fails the check of the number below.
    ErrorRecord raised(0, "", "");
    const CallLog around = RunHolding([&](Focuser& f) { raised = ErrorOf([&] { c.call(f); }); });
    EXPECT_EQ(raised.Number(), ec::ErrInvalidOperation);
    EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
    // For SetupDialog called during a Move this gives "Method SetupDialog is refused while a Move
    // is in progress."
    EXPECT_EQ(raised.Description(),
              std::string(c.member) + " is refused while " + std::string(InProgress()) + ".");
    EXPECT_TRUE(nestedLog.empty()) << "a refused call reads no setting and drives nothing";
    EXPECT_EQ(heldBy, HeldActivity());
    EXPECT_EQ(stillHeldBy, HeldActivity()) << "a refusal must not open the gate";
    // The holder's own calls are the same as without the nested call: the refusal neither
    // shortened its run nor added a call to it.
    EXPECT_EQ(around, HolderAlone());
    EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
    EXPECT_EQ(holding->IsMoving(), kFalse16);
  }
}

// Fresh links neither object, so both ways of disconnecting find no other linked object and close
// the controller, even under a waiting Move. Halt sends the motor-off alone; the LED call is left
// to the end of the Move.
TEST_P(ReentryTest, EveryOtherCallIsServed) {
  const struct {
    const char* name;
    Call call;
    CallLog made;
  } served[] = {
      {"Halt", [](Focuser& f) { f.Halt(); }, {"PEXTOR_FocuserOff"}},
      {"Link False",
       [](Focuser& f) { f.Link(kFalse16); },
       {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}},
      {"Connected False",
       [](Focuser& f) { f.Connected(kFalse16); },
       {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"}},
      {"property reads",
       [](Focuser& f) {
         EXPECT_EQ(f.Absolute(), kFalse16);
         EXPECT_EQ(f.MaxIncrement(), 1000);
         EXPECT_EQ(f.MaxStep(), 1000);
         EXPECT_EQ(f.TempCompAvailable(), kFalse16);
         EXPECT_EQ(f.Link(), kFalse16);
         // The answer depends on the holder, so it is not compared here. The call only has to be
         // served without adding to the log.
         f.IsMoving();
       },
       // Absolute, MaxIncrement and MaxStep answer as the option says.
       {"Read PEXTOR.Focuser AbsolutePosition []", "Read PEXTOR.Focuser AbsolutePosition []",
        "Read PEXTOR.Focuser AbsolutePosition []"}},
  };
  for (const auto& c : served) {
    SCOPED_TRACE(c.name);
    Fresh();
    RunHolding(c.call);
    EXPECT_CALLS(nestedLog, c.made);
    EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
  }
}

// Opening and resetting the controller would stop the motor under a Move; during the dialog
// nothing runs, so a connect is served there.
TEST_P(ReentryTest, ConnectIsRefusedDuringAMoveOnly) {
  const struct {
    const char* member;
    Call call;
  } connects[] = {
      {"Property Let Link", [](Focuser& f) { f.Link(kTrue16); }},
      {"Property Let Connected", [](Focuser& f) { f.Connected(kTrue16); }},
      {"Method Connect", [](Focuser& f) { f.Connect(); }},
  };
  for (const auto& c : connects) {
    SCOPED_TRACE(c.member);
    Fresh();
    const bool duringMove = GetParam().holder == Holder::Move;
    ErrorRecord raised(0, "", "");
    const CallLog around = RunHolding([&](Focuser& f) {
      // During a Move the error is caught and kept for the checks below. During the dialog the
      // call is made bare, so an unexpected refusal fails the test instead of being stored unseen.
      if (duringMove) {
        raised = ErrorOf([&] { c.call(f); });
      } else {
        c.call(f);
      }
    });
    EXPECT_EQ(around, HolderAlone());
    if (duringMove) {
      EXPECT_EQ(raised.Number(), ec::ErrInvalidOperation);
      EXPECT_EQ(raised.Description(),
                std::string(c.member) + " is refused while a Move is in progress.");
      EXPECT_TRUE(nestedLog.empty()) << "a refused connect reads and sends nothing";
    } else {
      // Both settings are read before PEXTOR_Open. Comparing nestedLog instead of HardwareCalls
      // makes that order part of the test.
      EXPECT_CALLS(nestedLog, (CallLog{"Read PEXTOR.Focuser LEDEnabled []",
                                       "Read PEXTOR.Focuser AbsolutePosition []", "PEXTOR_Open",
                                       "PEXTOR_Reset"}));
    }
  }
}

// A run of the motor is the process's: every object sees it.
TEST_P(ReentryTest, IsMovingDuringTheHolderIsTheProcesssMove) {
  Bool16 moving = kFalse16;
  RunHolding([&](Focuser& f) { moving = f.IsMoving(); });
  // Holding the gate is not enough to count as moving: in the dialog scenes the gate is held and
  // the answer is still False.
  EXPECT_EQ(moving, GetParam().holder == Holder::Move ? kTrue16 : kFalse16);
}

// Four scenes for each of the four TEST_P bodies make 16 runs. No name function is passed, so they
// are numbered 0 to 3 in the order of kScenes.
INSTANTIATE_TEST_SUITE_P(Gate, ReentryTest, ::testing::ValuesIn(kScenes));

// Each row ends a holder in its own way, by success or by an error, and must leave the gate free.
// The Move and dialog after it prove that by running in full, so a row has to undo whatever fault
// or setting it planted.
TEST_F(DriverTest, TheGateOpensAgainHoweverTheHolderEnded) {
  const struct {
    const char* name;
    std::function<void(Focuser&)> end;
  } endings[] = {
      {"move done", [](Focuser& f) { f.Move(20); }},
      {"move(0)", [](Focuser& f) { f.Move(0); }},
      {"delay failed",
       [this](Focuser& f) {
         ports.faults.Fail("WaitServingMessages",
                           ErrorRecord(-2147467259, "Util", "The wait failed."));
         ErrorOf([&] { f.Move(20); });
         ports.faults.Clear("WaitServingMessages");
       }},
      {"bad setting",
       [this](Focuser& f) {
         const std::string speed = ports.profile["Speed"];
         ports.profile["Speed"] = "fast";
         ErrorOf([&] { f.Move(20); });
         ports.profile["Speed"] = speed;
       }},
      {"dialog done", [](Focuser& f) { f.SetupDialog(); }},
      {"dialog failed",
       [this](Focuser& f) {
         // The error leaves through SetupDialog itself, so the gate has to be freed on that path
         // too. The callback is emptied afterwards because the loop opens the dialog once more.
         setupDialog.whileShown = [] { throw ErrorConstants::TypeMismatch(); };
         ErrorOf([&] { f.SetupDialog(); });
         setupDialog.whileShown = [] {};
       }},
  };
  for (const auto& c : endings) {
    SCOPED_TRACE(c.name);
    Focuser& f = Made();
    c.end(f);
    EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
    ports.log.clear();
    f.Move(10);
    f.SetupDialog();
    // Seven calls belong to Move(10), the last of them its PEXTOR_LEDRed; the second PEXTOR_LEDRed
    // is the LED step of the dialog.
    EXPECT_CALLS(ports.HardwareCalls(),
                 (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                          "PEXTOR_FocuserForward", "ArmStop 10", "PEXTOR_FocuserOff",
                          "PEXTOR_LEDRed", "PEXTOR_LEDRed"}));
  }
}

// Objects of other apartments run on other threads; each has its own fakes here, and only
// the gate is shared, as in the component.
TEST(MotorGateThreads, AMoveOnOneThreadRefusesMoveAndDialogOnAnother) {
  MotorGate gate;
  FakePorts movingPorts;
  FakePorts otherPorts;
  FakeSetupDialog movingDialog(movingPorts);
  FakeSetupDialog otherDialog(otherPorts);
  StoreTypicalSettings(movingPorts);
  StoreTypicalSettings(otherPorts);
  // Each focuser writes to its own log from its own thread, so the gate is the one thing here that
  // both threads are meant to contend for.
  Focuser moving(movingPorts, movingDialog, gate);
  Focuser other(otherPorts, otherDialog, gate);
  otherPorts.log.clear();

  // Set from inside the Move's wait, so once the main thread sees it the gate is surely held. The
  // Move cannot end before release is set, which keeps the checks in between free of timing.
  std::atomic<bool> waiting{false};
  std::atomic<bool> release{false};
  movingPorts.delay->duringWait = [&] {
    waiting = true;
    while (!release) std::this_thread::yield();
  };
  std::thread mover([&] { moving.Move(500); });
  while (!waiting) std::this_thread::yield();

  // These checks must not return early: leaving the test before the join would destroy a running
  // std::thread, which terminates the program. EXPECT goes on after a failure, ASSERT would not.
  EXPECT_EQ(ErrorOf([&] { other.Move(50); }).Description(),
            "Method Move is refused while a Move is in progress.");
  EXPECT_EQ(ErrorOf([&] { other.SetupDialog(); }).Description(),
            "Method SetupDialog is refused while a Move is in progress.");
  other.Halt();
  EXPECT_CALLS(otherPorts.HardwareCalls(), CallLog{"PEXTOR_FocuserOff"});
  release = true;
  // Only after the join is it certain that the first Move has returned and freed the gate for the
  // next one.
  mover.join();

  other.Move(50);
  // The log was not cleared after the Halt: its one PEXTOR_FocuserOff and the seven calls of
  // Move(50) make 8.
  EXPECT_EQ(otherPorts.HardwareCalls().size(), 8u) << "the gate is open again";
}

TEST(MotorGateThreads, NeverTwoHoldersAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 4000;
  MotorGate gate;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> entered{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Threads 0 and 2 ask for a Move, 1 and 3 for the dialog, so like and unlike holders both
      // compete.
      const auto activity =
          t % 2 == 0 ? MotorGate::Activity::Move : MotorGate::Activity::SetupDialog;
      for (int i = 0; i < kRounds; ++i) {
        try {
          const MotorGate::Pass pass = gate.Enter(activity, "Method Move");
          // fetch_add returns the count before the addition, so anything but 0 means that another
          // thread is inside as well. The yield after it gives the others a chance to try while
          // the gate is held.
          if (inside.fetch_add(1) != 0) ++overlaps;
          std::this_thread::yield();
          // The count goes down while pass is still alive. If the gate were freed first, the next
          // holder could find the old count and report an overlap that never was.
          inside.fetch_sub(1);
          ++entered;
        } catch (const ErrorRecord&) {
          ++refused;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  // Every attempt ends in exactly one of the two counts: 4 threads times 4000 rounds make 16000.
  // At least one must have entered, or the absence of overlaps would prove nothing.
  EXPECT_EQ(entered + refused, kThreads * kRounds);
  EXPECT_GT(entered, 0);
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
}

// A connect resets the controller: it never runs while a Move holds the gate, and no Move
// starts while one runs; several connects, or a connect and the dialog, may overlap.
TEST(MotorGateThreads, ConnectsAndMovesNeverOverlap) {
  // Each thread goes on until it has held the gate this often, so both kinds get in however
  // the threads are scheduled (under valgrind, one at a time).
  constexpr int kEntries = 2000;
  MotorGate gate;
  std::atomic<int> moves{0};
  std::atomic<int> connects{0};
  std::atomic<int> overlaps{0};
  const auto repeat = [&](const std::function<MotorGate::Pass()>& enter, std::atomic<int>& mine,
                          std::atomic<int>& theirs) {
    // Only a successful entry advances the loop; a refused one yields and tries again.
    for (int entered = 0; entered < kEntries;) {
      try {
        const MotorGate::Pass pass = enter();
        // Raised before the other side's counter is read. When both counters are up at once, the
        // side that raised its own last sees the other, so such an overlap is counted at least
        // once.
        ++mine;
        if (theirs != 0) ++overlaps;
        std::this_thread::yield();
        --mine;
        ++entered;
      } catch (const ErrorRecord&) {
        std::this_thread::yield();
      }
    }
  };
  const auto move = [&] { return gate.Enter(MotorGate::Activity::Move, "Method Move"); };
  const auto connect = [&] { return gate.EnterConnect("Property Let Link"); };
  std::vector<std::thread> threads;
  threads.emplace_back([&] { repeat(move, moves, connects); });
  threads.emplace_back([&] { repeat(move, moves, connects); });
  threads.emplace_back([&] { repeat(connect, connects, moves); });
  threads.emplace_back([&] { repeat(connect, connects, moves); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(gate.Current(), MotorGate::Activity::None);
  const MotorGate::Pass dialog = gate.Enter(MotorGate::Activity::SetupDialog, "Method SetupDialog");
  // Two connects are let in while the dialog's pass is alive, and the gate still reports the
  // dialog as its activity.
  const MotorGate::Pass first = gate.EnterConnect("Property Let Link");
  const MotorGate::Pass second = gate.EnterConnect("Property Let Connected");
  EXPECT_EQ(gate.Current(), MotorGate::Activity::SetupDialog);
}

TEST(MotorGate, AMoveIsRefusedWhileAConnectRuns) {
  MotorGate gate;
  {
    // The inner block ends this pass; only then can the Move below enter and the refusal be tried
    // the other way round.
    const MotorGate::Pass connecting = gate.EnterConnect("Property Let Link");
    EXPECT_EQ(
        ErrorOf([&] { (void)gate.Enter(MotorGate::Activity::Move, "Method Move"); }).Description(),
        "Method Move is refused while a connect is in progress.");
  }
  const MotorGate::Pass moving = gate.Enter(MotorGate::Activity::Move, "Method Move");
  EXPECT_EQ(ErrorOf([&] { (void)gate.EnterConnect("Property Let Connected"); }).Description(),
            "Property Let Connected is refused while a Move is in progress.");
}

// The two focusers are given no gate and have separate fakes, yet the dialog of one refuses the
// Move of the other. This gate outlives the test, so it must be free again at the end.
TEST(MotorGateOfProcess, FocusersWithoutAGateOfTheirOwnShareTheProcesssOne) {
  FakePorts first;
  FakePorts second;
  FakeSetupDialog firstDialog(first);
  FakeSetupDialog secondDialog(second);
  StoreTypicalSettings(first);
  StoreTypicalSettings(second);
  Focuser a(first, firstDialog);
  Focuser b(second, secondDialog);
  std::string refusal;
  MotorGate::Activity during = MotorGate::Activity::None;
  firstDialog.whileShown = [&] {
    during = MotorGate::OfProcess().Current();
    refusal = ErrorOf([&] { b.Move(10); }).Description();
  };
  a.SetupDialog();
  EXPECT_EQ(during, MotorGate::Activity::SetupDialog);
  EXPECT_EQ(refusal, "Method Move is refused while the setup dialog is open.");
  EXPECT_EQ(MotorGate::OfProcess().Current(), MotorGate::Activity::None);
}

}  // namespace
}  // namespace pextor::test
