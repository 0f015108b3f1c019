/*
 * Checks the wrapper that passes controller calls on to an inner controller and writes lines about
 * them. The fake records its calls in world.log, and RecordingLog copies that list with each line
 * it keeps, which shows what had happened before the line was written. A line follows its own call
 * at once, except after a direction command that succeeded: that line waits for the next call or
 * remark, or for the wrapper's end, so that it cannot delay the arming of the stop.
 */
#include "platform/logged_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/diagnostics/recording_log.h"
#include "tests/support/error_of.h"
#include "tests/support/fakes/fake_controller.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {

namespace {

struct LoggedControllerTest : ::testing::Test {
  FakeWorld world;
  // Shared because the wrapper holds the log as well; the reference below it is a shorthand for
  // the tests.
  std::shared_ptr<RecordingLog> shared = std::make_shared<RecordingLog>(world);
  RecordingLog& log = *shared;
  std::unique_ptr<FakeController> made = std::make_unique<FakeController>(world);
  // Bound before made is moved into the wrapper. The move hands over the pointer and leaves the
  // object in place, so this reference holds as long as the wrapper keeps it.
  FakeController& inner = *made;
  LoggedController controller{std::move(made), shared};

  void OneOfEach() {
    // Require leaves neither a line nor an entry in the world's log, so this sequence counts as
    // five calls, not six.
    controller.Require({Controller::EntryPoint::Open, Controller::EntryPoint::FocuserSpeed});
    controller.PEXTOR_Open();
    controller.PEXTOR_FocuserSpeed(200);
    controller.PEXTOR_PWMFreq(3);
    controller.PEXTOR_FocuserForward();
    controller.PEXTOR_FocuserOff();
  }
};

TEST_F(LoggedControllerTest, WritesNothingWhileTheLogIsOff) {
  OneOfEach();
  EXPECT_TRUE(log.lines.empty());
  // The calls still reach the inner controller while the log is off.
  EXPECT_EQ(world.log.size(), 5u);
}

TEST_F(LoggedControllerTest, WritesEachCallAfterItWasMadeWithItsArgumentOrResult) {
  log.Switch(true);
  OneOfEach();
  EXPECT_CALLS(log.lines, (std::vector<std::string>{
                              "controller PEXTOR_Open -> 1",
                              "controller PEXTOR_FocuserSpeed(200) -> ok",
                              "controller PEXTOR_PWMFreq(3) -> ok",
                              "controller PEXTOR_FocuserForward -> ok",
                              "controller PEXTOR_FocuserOff -> ok",
                          }));
  // Each line after its own call, a stop's command is never held up by its line; the
  // direction command's is held back to the next call.
  std::vector<std::size_t> callsBefore;
  for (const auto& before : log.worldBefore) callsBefore.push_back(before.size());
  // Forward is the fourth call, but its line was held until FocuserOff had been made, so both
  // lines see five calls.
  EXPECT_EQ(callsBefore, (std::vector<std::size_t>{1, 2, 3, 5, 5}));
  using M = diagnostics::MotorEffect;
  EXPECT_EQ(log.motors, (std::vector<M>{M::None, M::None, M::None, M::Runs, M::Off}));
}

TEST_F(LoggedControllerTest, WritesAFailedCallsErrorAndPassesTheSameErrorOn) {
  log.Switch(true);
  world.faults.Fail("PEXTOR_LEDRed", ErrorRecord(53, "src", "File not found: x.dll"));
  const ErrorRecord failure = ErrorOf([&] { controller.PEXTOR_LEDRed(); });
  // The wrapper logs the error and throws it again with number and text unchanged.
  EXPECT_EQ(failure.Number(), 53);
  EXPECT_EQ(failure.Description(), "File not found: x.dll");
  EXPECT_EQ(
      log.lines,
      (std::vector<std::string>{"controller PEXTOR_LEDRed -> error 53 File not found: x.dll"}));
}

TEST_F(LoggedControllerTest, TellsTheSimulatorAsItsControllerDoesAndWritesNoLineForIt) {
  log.Switch(true);
  EXPECT_FALSE(controller.IsSimulated());
  // Changed between two questions to show that the answer is asked for each time and not
  // remembered.
  inner.simulated = true;
  EXPECT_TRUE(controller.IsSimulated());
  EXPECT_TRUE(log.lines.empty());
}

// The stop is armed between the direction command and its remark: the line waits for it.
TEST_F(LoggedControllerTest, HoldsADirectionCommandsLineBackUntilTheNextRemark) {
  log.Switch(true);
  controller.PEXTOR_FocuserReverse();
  EXPECT_TRUE(log.lines.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // an arming that takes long
  world.log.push_back("ArmStop 100");
  controller.Remark("stop armed: 100 ms");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"controller PEXTOR_FocuserReverse -> ok",
                                                 "stop armed: 100 ms"}));
  // A remark is passed on to the inner controller as well as written to the log.
  EXPECT_EQ(inner.remarks, (std::vector<std::string>{"stop armed: 100 ms"}));
  EXPECT_EQ(log.worldBefore[0].back(), "ArmStop 100");
  // Stamped with its call's moment, not the arming's end.
  EXPECT_GE(log.agos[0], std::chrono::milliseconds(3));
  // The remark is written at once, so its age is zero, while the held line's age covers the wait
  // of at least 3 ms.
  EXPECT_EQ(log.agos[1], std::chrono::nanoseconds(0));
}

TEST_F(LoggedControllerTest, WritesAHeldLineAtItsEndAndAFailedDirectionCommandAtOnce) {
  log.Switch(true);
  world.faults.Fail("PEXTOR_FocuserForward", ErrorRecord(53, "src", "gone"));
  // The line of a failed direction command is not held: it has to be there before any other call
  // or remark.
  static_cast<void>(ErrorOf([&] { controller.PEXTOR_FocuserForward(); }));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"controller PEXTOR_FocuserForward -> error 53 gone"}));
  {
    auto other = std::make_unique<FakeController>(world);
    LoggedController ending(std::move(other), shared);
    // Neither a call nor a remark follows, so the line can come only from the wrapper's destructor
    // at the end of this block.
    ending.PEXTOR_FocuserReverse();
  }
  EXPECT_EQ(log.lines.back(), "controller PEXTOR_FocuserReverse -> ok");
}

TEST_F(LoggedControllerTest, PassesOnWhetherTheThreadIsInACallAndWritesNoRemarkWhileOff) {
  bool inCall = false;
  // The hook runs while the fake is inside the call, so the wrapper is asked in the middle of one.
  // The same question after the call must give false.
  inner.duringCall = [&](Controller::EntryPoint) { inCall = controller.InCallOnThisThread(); };
  controller.PEXTOR_LEDOff();
  EXPECT_TRUE(inCall);
  EXPECT_FALSE(controller.InCallOnThisThread());
  // The log was not switched on in this test: the remark still reaches the inner controller but
  // leaves no line.
  controller.Remark("motor off: Halt");
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(inner.remarks, (std::vector<std::string>{"motor off: Halt"}));
}

}  // namespace

}  // namespace pextor::test
