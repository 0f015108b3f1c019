/*
 * Checks what Move and Halt send to the controller and in which order. A move reads its settings,
 * sends speed and PWM frequency, turns the LED green if enabled, starts the motor in one
 * direction, arms the stop and waits; then the motor goes off and the LED red. The table varies
 * distance, direction and LED, and later tests break this path at a setting, during the wait or at
 * a command. In each of them the object must end up not moving.
 */
#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

struct MoveCase : NamedRow {
  // The sign picks the direction and the magnitude goes to the stop: -250 arms a stop of 250.
  std::int32_t position;
  std::string reversed;
  std::string led;
  CallLog calls;
};

class MoveTable : public DriverTable<MoveCase> {};

// The object is never linked here; Move sends its calls all the same.
TEST_P(MoveTable, SendsTheCallSequence) {
  const MoveCase& c = GetParam();
  ports.profile["Reversed"] = c.reversed;
  ports.profile["LEDEnabled"] = c.led;
  Focuser& f = Made();
  f.Move(c.position);
  EXPECT_CALLS(ports.HardwareCalls(), c.calls);
  EXPECT_EQ(f.IsMoving(), kFalse16);
}

// Reversed swaps the directions just when it is 1, so 2 acts like 0. LEDEnabled also has to be 1
// here, whereas a connect counts 2 as enabled. A move of 0 sends speed and PWM frequency but
// starts no motor and arms no stop. 5000 passes unchanged although MaxIncrement answers 1000, and
// -2147483647 is the longest inward move whose magnitude still fits 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Move, MoveTable,
    ::testing::Values(
        MoveCase{"OutLedOn",
                 250,
                 " 0",
                 " 1",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                  "PEXTOR_FocuserForward", "ArmStop 250", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
        MoveCase{"OutReversed",
                 250,
                 " 1",
                 " 0",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserReverse",
                  "ArmStop 250", "PEXTOR_FocuserOff"}},
        MoveCase{"InLedOn",
                 -250,
                 " 0",
                 " 1",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                  "PEXTOR_FocuserReverse", "ArmStop 250", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
        MoveCase{"InReversedLedOff",
                 -250,
                 " 1",
                 " 0",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserForward",
                  "ArmStop 250", "PEXTOR_FocuserOff"}},
        MoveCase{"OnlyOneSwapsDirections",
                 5,
                 " 2",
                 " 0",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserForward",
                  "ArmStop 5", "PEXTOR_FocuserOff"}},
        MoveCase{"LedTwoIsDisabledHere",
                 5,
                 " 0",
                 " 2",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserForward",
                  "ArmStop 5", "PEXTOR_FocuserOff"}},
        MoveCase{"ZeroSendsSpeedAndPwmOnly",
                 0,
                 " 0",
                 " 1",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3"}},
        MoveCase{"BeyondMaxIncrementIsNotLimited",
                 5000,
                 " 0",
                 " 0",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserForward",
                  "ArmStop 5000", "PEXTOR_FocuserOff"}},
        MoveCase{"LongestInward",
                 -2147483647,
                 " 0",
                 " 0",
                 {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserReverse",
                  "ArmStop 2147483647", "PEXTOR_FocuserOff"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The four settings in their order, then the options, which may be absent.
TEST_F(DriverTest, MoveReadsTheFourSettingsInOrderEveryTime) {
  Focuser& f = Made();
  // A move of 0 still reads everything, and the second one shows that nothing is kept from the
  // first.
  f.Move(0);
  f.Move(0);
  CallLog reads;
  for (const auto& line : ports.log) {
    if (line.rfind("Read ", 0) == 0) reads.push_back(line);
  }
  const CallLog once = {
      "Read PEXTOR.Focuser Reversed []",        "Read PEXTOR.Focuser Speed []",
      "Read PEXTOR.Focuser PWMFreq []",         "Read PEXTOR.Focuser LEDEnabled []",
      "Read PEXTOR.Focuser LongestMove []",     "Read PEXTOR.Focuser AsynchronousMove []",
      "Read PEXTOR.Focuser AbsolutePosition []"};
  CallLog twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(reads, twice);
}

TEST_F(DriverTest, SettingsRoundToNearestWithHalvesToEven) {
  // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2, while 2.9 simply
  // gives 3. Blanks around a number and an exponent are accepted, so " 1e2 " is 100.
  const std::vector<std::tuple<std::string, std::string, CallLog>> cases = {
      {"2.5", " 3", {"PEXTOR_FocuserSpeed 2", "PEXTOR_PWMFreq 3"}},
      {"3.5", " 2.9", {"PEXTOR_FocuserSpeed 4", "PEXTOR_PWMFreq 3"}},
      {" 1e2 ", "1.5", {"PEXTOR_FocuserSpeed 100", "PEXTOR_PWMFreq 2"}},
  };
  for (const auto& [speed, pwm, calls] : cases) {
    SCOPED_TRACE("Speed \"" + speed + "\", PWMFreq \"" + pwm + "\"");
    ports.profile["Speed"] = speed;
    ports.profile["PWMFreq"] = pwm;
    Focuser& f = Made();
    // Needed in each round, as Made() clears the log just when it creates the object.
    ports.log.clear();
    f.Move(0);
    EXPECT_CALLS(ports.HardwareCalls(), calls) << speed << " / " << pwm;
  }
}

TEST_F(DriverTest, BadSettingFailsMoveBeforeTheController) {
  // 13 is a type mismatch, 6 an overflow: 40000 is above 32767. LEDEnabled is the last of the four
  // to be read, so its row shows that all of them are converted before the first controller call.
  const std::vector<std::tuple<std::string, std::string, std::int32_t>> cases = {
      {"Reversed", "", 13}, {"Speed", "fast", 13}, {"PWMFreq", "40000", 6}, {"LEDEnabled", "", 13}};
  for (const auto& [name, text, number] : cases) {
    SCOPED_TRACE(name + " \"" + text + "\"");
    // Restores the typical settings, so that the row's setting is the only bad one.
    SetUp();
    ports.profile[name] = text;
    Focuser& f = Made();
    EXPECT_EQ(ErrorOf([&] { f.Move(100); }).Number(), number) << name;
    EXPECT_TRUE(ports.HardwareCalls().empty()) << name;
    EXPECT_EQ(f.IsMoving(), kFalse16);
  }
}

TEST_F(DriverTest, MostNegativeMoveIsRefusedBeforeAnything) {
  Focuser& f = Made();
  // Written as a difference because 2147483648 does not fit an int. The value itself does, but its
  // magnitude has no positive 32-bit counterpart that could be armed as a stop.
  const ErrorRecord raised = ErrorOf([&] { f.Move(-2147483647 - 1); });
  EXPECT_EQ(raised.Number(), ErrorConstants::ErrMoveOutOfRange);
  EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
  EXPECT_NE(raised.Description().find("-2147483648"), std::string::npos);
  // The full log is empty, so the refusal comes even before the settings are read.
  EXPECT_TRUE(ports.log.empty());
}

TEST_F(DriverTest, CallsServedDuringTheWaitSeeTheMoveAndHaltTheMotor) {
  Focuser& f = Made();
  Bool16 movingDuringWait = kFalse16;
  // Stands for a client's calls that arrive while Move is still waiting.
  ports.delay->duringWait = [&] {
    movingDuringWait = f.IsMoving();
    f.Halt();
  };
  f.Move(300);
  EXPECT_EQ(movingDuringWait, kTrue16);
  // The first motor-off is Halt's, sent during the wait; the second is the one with which the move
  // ends. Halt leaves the LED alone, so red appears once, at the end.
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                        "PEXTOR_FocuserForward", "ArmStop 300", "PEXTOR_FocuserOff",
                        "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}));
  EXPECT_EQ(f.IsMoving(), kFalse16);
}

TEST_F(DriverTest, HaltIsOneMotorOffAndNothingElse) {
  Focuser& f = Made();
  // Sent although nothing is moving and the object is not linked, so a halt does not depend on
  // what the driver believes about the motor.
  f.Halt();
  EXPECT_CALLS(ports.log, CallLog{"PEXTOR_FocuserOff"});
}

TEST_F(DriverTest, FailureAfterTheMotorStartedStopsItAndPassesTheErrorOn) {
  // -2147467259 is 0x80004005, the general failure code E_FAIL.
  const ErrorRecord delayError(-2147467259, "Util", "The wait failed.");
  struct Case {
    std::string led;
    bool failDirection;
    CallLog calls;
  };
  // A failed wait comes after the stop was armed, so ArmStop is in the list. A failed direction
  // command is not logged itself and no stop is armed, yet the motor is still switched off, as it
  // may have started. The LED goes red just where it was turned green before.
  const std::vector<Case> cases = {
      {" 1",
       false,
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen", "PEXTOR_FocuserForward",
        "ArmStop 400", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
      {" 0",
       false,
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_FocuserForward", "ArmStop 400",
        "PEXTOR_FocuserOff"}},
      {" 1",
       true,
       {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen", "PEXTOR_FocuserOff",
        "PEXTOR_LEDRed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failDirection ? "the direction command" : "the delay") +
                 " fails, LEDEnabled \"" + c.led + "\"");
    SetUp();
    ports.profile["LEDEnabled"] = c.led;
    // Removes the fault of the round before, which would otherwise also act in this one.
    ports.faults.ClearAll();
    Focuser& f = Made();
    if (c.failDirection) {
      ports.faults.Fail(Controller::EntryPoint::FocuserForward,
                        EntryPointFailure(Controller::EntryPoint::FocuserForward));
    } else {
      ports.faults.Fail("WaitServingMessages", delayError);
    }
    const ErrorRecord raised = ErrorOf([&] { f.Move(400); });
    // The client gets the original error, not one from the cleaning up.
    EXPECT_EQ(raised.Number(),
              c.failDirection ? ErrorConstants::ErrDllEntryPoint : delayError.Number());
    EXPECT_CALLS(ports.HardwareCalls(), c.calls);
    EXPECT_EQ(f.IsMoving(), kFalse16);
    // Makes the next Made() build a new object and clear the log; otherwise the calls of the
    // rounds would add up.
    focuser.reset();
  }
}

}  // namespace
}  // namespace pextor::test
