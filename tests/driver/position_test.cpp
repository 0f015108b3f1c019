// The absolute position: its arithmetic as a table, and the Focuser with the option on,
// judged by the calls the controller got and the estimate the store holds.
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/position_estimate.h"
#include "driver/position_store.h"
#include "settings/settings.h"
#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// --- the arithmetic

struct LegCase : NamedRow {
  // The first three are the inputs: the estimate, the position asked for and the travel. The last
  // two are the expected leg, whose steps carry the direction as their sign, negative for inward.
  std::int32_t start, target, travel;
  std::int32_t end, steps;
};

class LegTable : public ::testing::TestWithParam<LegCase> {};

// The end is the target held within 0 and the travel, and the steps are the end minus the start.
// From 5000 to 10010 with a travel of 10000, the end is 10000 and the steps are 5000.
TEST_P(LegTable, AMoveEndsAtTheClampedTargetByTheRunBetween) {
  const LegCase& c = GetParam();
  const position::Leg leg = position::LegTo(c.start, c.target, c.travel);
  EXPECT_EQ(leg.target, c.end);
  EXPECT_EQ(leg.steps, c.steps);
}

// The extreme targets need the clamp before the subtraction: -2147483647 minus 100 does not fit in
// 32 bits, while 0 minus 100 does. A start beyond the travel is clamped as well, so 5000 with a
// travel of 4000 runs -4000 to reach 0, not -5000.
INSTANTIATE_TEST_SUITE_P(
    Position, LegTable,
    ::testing::Values(LegCase{"Outward", 5000, 7000, 10000, 7000, 2000},
                      LegCase{"Inward", 5000, 1000, 10000, 1000, -4000},
                      LegCase{"BelowZeroStopsAtZero", 5000, -10, 10000, 0, -5000},
                      LegCase{"BeyondTravelStopsAtTravel", 5000, 10010, 10000, 10000, 5000},
                      LegCase{"ToWhereItIs", 5000, 5000, 10000, 5000, 0},
                      LegCase{"AtZeroToBelowZero", 0, -10, 10000, 0, 0},
                      LegCase{"LowestTargetIsZero", 100, -2147483647, 100, 0, -100},
                      LegCase{"HighestTargetIsTravel", 0, 2147483647, 3600000, 3600000, 3600000},
                      LegCase{"FullTraverseInward", 3600000, 0, 3600000, 0, -3600000},
                      LegCase{"StartBeyondTravelCountsAsTravel", 5000, 0, 4000, 0, -4000}),
    [](const auto& row) { return std::string(row.param.name); });

// The time run has no sign of its own; outward decides whether it is added to the start or taken
// from it.
struct AfterCase : NamedRow {
  std::int32_t start;
  bool outward;
  microseconds ran;
  std::int32_t travel;
  std::int32_t after;
};

class AfterTable : public ::testing::TestWithParam<AfterCase> {};

// The run is rounded to whole milliseconds first, a half going up, then added or subtracted, and
// the result is held within 0 and the travel.
TEST_P(AfterTable, ARunMovesTheEstimateByItsRoundedMilliseconds) {
  const AfterCase& c = GetParam();
  EXPECT_EQ(position::After(c.start, c.outward, c.ran, c.travel), c.after);
}

// Outward, 1234500 microseconds round to 1235 and give 6235. Inward they give 5000 - 1235 = 3765;
// rounding the position 3765.5 instead would give 3766. An overrun from 9000 by 5000 would be
// 14000 and stops at 10000. The hour needs the LL suffix, since 3600000000 is beyond a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Position, AfterTable,
    ::testing::Values(
        AfterCase{"WholeRunOutward", 5000, true, microseconds(2000000), 10000, 7000},
        AfterCase{"WholeRunInward", 5000, false, microseconds(2000000), 10000, 3000},
        AfterCase{"BelowHalfAMsRoundsDown", 5000, true, microseconds(1234499), 10000, 6234},
        AfterCase{"HalfAMsRoundsUp", 5000, true, microseconds(1234500), 10000, 6235},
        AfterCase{"InwardRoundsTheSameWay", 5000, false, microseconds(1234500), 10000, 3765},
        AfterCase{"NoRun", 5000, true, microseconds(0), 10000, 5000},
        AfterCase{"ANegativeRunIsNone", 5000, true, microseconds(-3000), 10000, 5000},
        AfterCase{"OverrunStopsAtTravel", 9000, true, microseconds(5000000), 10000, 10000},
        AfterCase{"OverrunStopsAtZero", 1000, false, microseconds(5000000), 10000, 0},
        AfterCase{"AnHourOutward", 0, true, microseconds(3600000000LL), 3600000, 3600000}),
    [](const auto& row) { return std::string(row.param.name); });

struct WholeCase : NamedRow {
  const char* text;
  std::optional<std::int32_t> value;
};

class WholeNumberTable : public ::testing::TestWithParam<WholeCase> {};

// The comma is passed as the decimal separator, and text that does not read as a whole number
// gives nullopt rather than an error or 0.
TEST_P(WholeNumberTable, TheValuesReadAsWholeNumbersOf32Bits) {
  const WholeCase& c = GetParam();
  EXPECT_EQ(position::WholeNumber32(c.text, ","), c.value);
}

// With the comma as separator, "2,000" is the number 2 with a zero fraction, not two thousand, and
// "2.0" is refused. Nine digits are the most taken: 2147483647 would fit in 32 bits but has ten,
// so it gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Position, WholeNumberTable,
    ::testing::Values(WholeCase{"AsWritten", " 3600000", 3600000}, WholeCase{"Negative", "-5", -5},
                      WholeCase{"BlanksAround", "\t 12 ", 12},
                      WholeCase{"ZeroFractionIsWhole", "2,000", 2},
                      WholeCase{"ExponentIsWhole", "36e5", 3600000},
                      WholeCase{"AFractionIsNot", "2,5", std::nullopt},
                      WholeCase{"ThePointIsNotThisSeparator", "2.0", std::nullopt},
                      WholeCase{"NineDigits", "999999999", 999999999},
                      WholeCase{"TenDigits", "2147483647", std::nullopt},
                      WholeCase{"Empty", "", std::nullopt}, WholeCase{"Text", "far", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// --- the Focuser with the option on

// Travel 10000 ms, the estimate 5000, sure.
class AbsoluteTest : public DriverTest {
 protected:
  // The base SetUp comes first, and the absolute options are stored on top of it. Tests that loop
  // over cases call this again to return to the same travel and estimate.
  void SetUp() override {
    DriverTest::SetUp();
    ports.profile["AbsolutePosition"] = " 1";
    ports.profile["Travel"] = " 10000";
    ports.profile["EstimatedPosition"] = " 5000";
  }
  // A missing entry reads as "(absent)", so that a test can tell it from an entry holding 0 or an
  // empty string.
  std::string Stored(const std::string& name) {
    const auto found = ports.profile.find(name);
    return found == ports.profile.end() ? "(absent)" : found->second;
  }
};

// The target is what the client asks for; after is where the estimate must stand once the move has
// ended, which differs when the target lies outside the travel.
struct MoveCase : NamedRow {
  std::string reversed;
  std::int32_t target;
  CallLog calls;
  std::int32_t after;
};

// The parameter comes in through WithParamInterface because AbsoluteTest is already a complete
// fixture, and a second one derived from TestWithParam would bring in the Test base twice.
class AbsoluteMoveTable : public AbsoluteTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AbsoluteMoveTable, AMoveRunsFromTheEstimateToTheClampedTarget) {
  const MoveCase& c = GetParam();
  ports.profile["Reversed"] = c.reversed;
  Focuser& f = Made();
  f.Move(c.target);
  EXPECT_CALLS(ports.HardwareCalls(), c.calls);
  EXPECT_EQ(f.Position(), c.after) << "Position reads the clamped target exactly";
  // Two calls mean speed and PWM only, so the motor never ran. The store must then keep its
  // estimate untouched and get no mark at all, while a real run writes the new estimate and leaves
  // the mark at 0.
  EXPECT_EQ(Stored("EstimatedPosition"),
            c.calls.size() > 2 ? settings::IntToSetting(c.after) : std::string(" 5000"));
  EXPECT_EQ(Stored("MoveUnderWay"), c.calls.size() > 2 ? " 0" : "(absent)");
  EXPECT_EQ(f.IsMoving(), kFalse16);
}

// These two calls are sent even when the focuser is already at its target, so they are the whole
// list for that row and the beginning of the others.
const CallLog kSpeedPwm = {"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3"};
// Builds the seven calls of a completed run. The direction comes before the armed stop, and the
// motor goes off before the LED turns red.
CallLog Run(const char* direction, const char* armed) {
  CallLog calls = kSpeedPwm;
  calls.insert(calls.end(),
               {"PEXTOR_LEDGreen", direction, armed, "PEXTOR_FocuserOff", "PEXTOR_LEDRed"});
  return calls;
}

// Reversed swaps the motor command but not the arithmetic: from 5000 to 7000 the motor gets
// Reverse for 2000 ms, and the estimate still rises to 7000. A target of -10 is cut to 0, so the
// run is 5000 ms and not 5010.
INSTANTIATE_TEST_SUITE_P(
    Position, AbsoluteMoveTable,
    ::testing::Values(
        MoveCase{"Outward", " 0", 7000, Run("PEXTOR_FocuserForward", "ArmStop 2000"), 7000},
        MoveCase{"Inward", " 0", 1000, Run("PEXTOR_FocuserReverse", "ArmStop 4000"), 1000},
        MoveCase{"ReversedOutward", " 1", 7000, Run("PEXTOR_FocuserReverse", "ArmStop 2000"), 7000},
        MoveCase{"ReversedInward", " 1", 1000, Run("PEXTOR_FocuserForward", "ArmStop 4000"), 1000},
        MoveCase{"BelowZero", " 0", -10, Run("PEXTOR_FocuserReverse", "ArmStop 5000"), 0},
        MoveCase{"BeyondTravel", " 0", 10010, Run("PEXTOR_FocuserForward", "ArmStop 5000"), 10000},
        MoveCase{"ToWhereItIsSendsSpeedAndPwmOnly", " 0", 5000, kSpeedPwm, 5000}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AbsoluteTest, TheMembersAnswerAsAnAbsoluteFocuserOfTheTravel) {
  Focuser& f = Made();
  EXPECT_EQ(f.Absolute(), kTrue16);
  EXPECT_EQ(f.MaxStep(), 10000);
  EXPECT_EQ(f.MaxIncrement(), 10000);
  EXPECT_EQ(f.Position(), 5000);
  ASSERT_EQ(f.SupportedActions().Count(), 1);
  EXPECT_EQ(f.SupportedActions().Item(0), "SetPosition");
  EXPECT_EQ(f.DeviceState().Position, std::optional<std::int32_t>(5000));
  // Changed in the store under a living object: the members follow the option as it stands at each
  // call, without a new object or a new connection.
  ports.profile["AbsolutePosition"] = " 0";
  EXPECT_EQ(f.DeviceState().Position, std::nullopt);
  EXPECT_EQ(f.SupportedActions().Count(), 0);
  EXPECT_EQ(ErrorOf([&] { (void)f.Position(); }).Number(), ec::ErrNotImplemented);
}

TEST_F(AbsoluteTest, The32BitTravelRunsAFullTraverseInOneMove) {
  ports.profile["Travel"] = " 3600000";
  ports.profile["EstimatedPosition"] = " 0";
  Focuser& f = Made();
  EXPECT_EQ(f.MaxStep(), 3600000);
  // The largest 32-bit target is cut to the travel, so a single move runs the full 3600000 ms, far
  // more than 16 bits hold.
  f.Move(2147483647);
  EXPECT_EQ(ports.HardwareCalls().at(4), "ArmStop 3600000");
  EXPECT_EQ(f.Position(), 3600000);
}

// Halt, a disconnect, and a failing call during a move leave start ± the run made.
TEST_F(AbsoluteTest, AnEarlyEndLeavesTheRunMadeRoundedToTheMs) {
  // Each case aims from 5000 at 9000 and is cut short after 1234.5 ms. That rounds to 1235, so the
  // estimate must be 6235 however the move was ended.
  const struct {
    std::string_view name;
    bool asynchronous;
    std::function<void(Focuser&)> end;  // during the run, 1234.5 ms after its direction command
    std::int32_t after;
  } cases[] = {
      {"Halt of an asynchronous move", true, [](Focuser& f) { f.Halt(); }, 6235},
      // (The starter's own disconnect lets its move end first.)
      {"another object's disconnect of an asynchronous move", true,
       [this](Focuser&) { Focuser(ports, setupDialog, gate, connection).Link(kFalse16); }, 6235},
      {"Halt during a synchronous move", false, [](Focuser& f) { f.Halt(); }, 6235},
      {"synchronous move, failed wait", false,
       [this](Focuser&) {
         // Set from within the wait, when the move has already started its motor, so that the
         // error leaves a run that must still be counted.
         ports.faults.Fail("WaitServingMessages", ErrorRecord(5, "wait", "the wait failed"));
       },
       6235},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The failed-wait case sets a fault, so each pass begins without any.
    ports.faults.ClearAll();
    if (c.asynchronous) ports.profile["AsynchronousMove"] = " 1";
    Made();
    Focuser& f = *focuser;
    // Decides how long the motor counts as having run since its stop was armed; the test does not
    // wait in real time.
    ports.stops.sinceArmed = microseconds(1234500);
    if (c.asynchronous) {
      f.Link(kTrue16);  // an asynchronous Move needs a connection
      f.Move(9000);
      EXPECT_EQ(f.Position(), 6235) << "read during the move";
      ports.stops.sinceArmed = microseconds(1234500);
      c.end(f);
    } else {
      // A synchronous Move does not return before its run is over, so the reading and the early
      // end have to happen from inside its wait.
      ports.delay->duringWait = [&] {
        EXPECT_EQ(f.Position(), 6235) << "read during the move";
        c.end(f);
        // The Halt's motor-off counts, not the stop's deadline that comes later; a failed
        // wait ends the run at once.
        if (!c.name.ends_with("failed wait")) ports.stops.sinceArmed = microseconds(4000000);
        // Used once: a further wait in the same move must not end it again.
        ports.delay->duringWait = nullptr;
      };
      try {
        f.Move(9000);
      } catch (const ErrorRecord&) {
        // The failed wait's; what it left is judged below.
      }
    }
    // The checks below read through the same ports, so a fault still set could spoil them.
    ports.faults.ClearAll();
    EXPECT_EQ(f.IsMoving(), kFalse16);
    EXPECT_EQ(Stored("EstimatedPosition"), " 6235");
    EXPECT_EQ(Stored("MoveUnderWay"), " 0");
    EXPECT_EQ(f.Position(), c.after);
    focuser.reset();
  }
}

TEST_F(AbsoluteTest, TheUsersLongestMoveWinsOverATarget) {
  ports.profile["LongestMove"] = " 1000";
  Focuser& f = Made();
  // The limit is held against the length of the run, not the target: 5000 to 7000 is 2000 ms and
  // is refused, while 5900 is only 900 ms away and runs, though the number itself is above 1000.
  const ErrorRecord raised = ErrorOf([&] { f.Move(7000); });
  EXPECT_EQ(raised.Number(), ec::ErrMoveOutOfRange);
  EXPECT_EQ(raised.Description(),
            "Method Move Position 7000 is out of range: the run there from 5000 is 2000 ms, and "
            "the option \"LongestMove\" allows at most 1000 ms in either direction.");
  EXPECT_TRUE(ports.HardwareCalls().empty());
  f.Move(5900);
  EXPECT_EQ(f.Position(), 5900);
}

// The accepted range includes both ends, so 99 and 3600001 are the nearest values outside it. The
// error quotes the stored text with its leading blank, and a missing value gets wording of its
// own.
TEST_F(AbsoluteTest, ATravelOutOfItsRangeFailsTheConnectNamingIt) {
  const struct {
    std::optional<std::string> stored;
    std::string found;
  } cases[] = {
      {std::nullopt, "is not stored"},
      {" 99", "is stored as \" 99\", not a whole number of milliseconds from 100 to 3600000"},
      {" 3600001",
       "is stored as \" 3600001\", not a whole number of milliseconds from 100 to 3600000"},
      {"1.5", "is stored as \"1.5\", not a whole number of milliseconds from 100 to 3600000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    SetUp();
    // SetUp has stored a travel of 10000, which must go for the case where none is stored.
    ports.profile.erase("Travel");
    if (c.stored) ports.profile["Travel"] = *c.stored;
    focuser.reset();
    Focuser& f = Made();
    const ErrorRecord raised = ErrorOf([&] { f.Link(kTrue16); });
    // The literal is above the signed 32-bit maximum, so the cast turns it into the negative
    // number that Number returns.
    EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040401));
    EXPECT_EQ(raised.Description(),
              "Property Let Link cannot be served: the option \"AbsolutePosition\" is 1, but "
              "\"Travel\" " +
                  c.found +
                  ". Set the travel (a whole number of milliseconds from 100 to 3600000, the run "
                  "from fully in to fully out) in PEXTOR Focuser Setup, or set "
                  "\"AbsolutePosition\" to 0.");
    EXPECT_TRUE(ports.HardwareCalls().empty()) << "refused before the controller is opened";
    EXPECT_EQ(f.Link(), kFalse16);
  }
}

// The action's name is matched without regard to case, and blanks around the number are allowed.
// Both 0 and the travel itself can be set; a refused value leaves the estimate at 5000.
TEST_F(AbsoluteTest, SetPositionSetsTheEstimateWithoutMoving) {
  constexpr std::int32_t kInvalid = static_cast<std::int32_t>(0x80040401u);
  const struct {
    const char* name;
    const char* parameter;
    std::int32_t number;  // 0: set
    std::int32_t after;
  } cases[] = {
      {"SetPosition", "1234", 0, 1234},
      {"setposition", " 0 ", 0, 0},
      {"SETPOSITION", "10000", 0, 10000},
      {"SetPosition", "10001", kInvalid, 5000},
      {"SetPosition", "-1", kInvalid, 5000},
      {"SetPosition", "12.5", kInvalid, 5000},
      {"SetPosition", "", kInvalid, 5000},
      {"SetPositionX", "1", ec::ErrActionNotImplemented, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.parameter);
    SetUp();
    focuser.reset();
    Focuser& f = Made();
    if (c.number == 0) {
      // A successful action answers with the new position as plain text, without the leading blank
      // that stored numbers have.
      EXPECT_EQ(f.Action(c.name, c.parameter), std::to_string(c.after));
      EXPECT_EQ(f.Position(), c.after);
      continue;
    }
    const ErrorRecord raised = ErrorOf([&] { (void)f.Action(c.name, c.parameter); });
    EXPECT_EQ(raised.Number(), c.number);
    // The name that is not known fails with another error, so this text is checked only for the
    // values out of range.
    if (c.number == kInvalid) {
      EXPECT_EQ(raised.Description(), "Method Action \"SetPosition\" \"" +
                                          std::string(c.parameter) +
                                          "\" is out of range: the position is a whole number "
                                          "from 0 to 10000 (\"Travel\").");
    }
    EXPECT_EQ(f.Position(), c.after);
    EXPECT_TRUE(ports.HardwareCalls().empty());
  }
}

TEST_F(AbsoluteTest, SetPositionIsRefusedWhileAMoveRunsAndAbsentWhileTheOptionIsOff) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  f.Link(kTrue16);
  f.Move(9000);
  const ErrorRecord refused = ErrorOf([&] { (void)f.Action("SetPosition", "0"); });
  EXPECT_EQ(refused.Number(), ec::ErrInvalidOperation);
  EXPECT_EQ(refused.Description(),
            "Method Action \"SetPosition\" is refused while a Move is in progress.");
  // The move has to end first, so that the second refusal comes from the option being off and not
  // from the running move.
  f.Halt();
  ports.profile["AbsolutePosition"] = " 0";
  const ErrorRecord off = ErrorOf([&] { (void)f.Action("SetPosition", "0"); });
  EXPECT_EQ(off.Number(), ec::ErrActionNotImplemented);
  EXPECT_EQ(off.Description(), "Method Action \"SetPosition\" is not implemented in this driver.");
}

// A move that never reached its end (its program ended during it) leaves its mark; the next
// connect still connects, reads the last estimate, and calls it uncertain until it is set.
TEST_F(AbsoluteTest, AMoveThatDidNotEndMakesTheNextConnectCallTheEstimateUncertain) {
  // Stands for what an interrupted move leaves in the store: a mark other than 0, beside an
  // estimate from before that move.
  ports.profile["MoveUnderWay"] = " 4242";
  Focuser& f = Made();
  f.Link(kTrue16);
  EXPECT_EQ(f.Link(), kTrue16);
  EXPECT_EQ(f.Position(), 5000);
  // Connecting turns the mark into a lasting note: PositionUncertain is set and MoveUnderWay goes
  // back to 0, so the doubt outlives the mark that caused it.
  EXPECT_EQ(Stored("PositionUncertain"), " 1");
  EXPECT_EQ(Stored("MoveUnderWay"), " 0");
  EXPECT_EQ(ports.controller->remarks,
            (std::vector<std::string>{
                "position uncertain: the last move did not end normally (the program that made "
                "it ended during it); the estimate is from before it",
                "position at connect: 5000 of 10000 ms, uncertain: a move did not end normally"}));
  // A separate store object over the same ports, so the certainty is read from what was saved and
  // not from anything the Focuser remembers.
  position::PositionStore store(std::make_shared<MemoryProfileStore>(ports), 1);
  EXPECT_EQ(store.Read(10000).certainty, position::Certainty::MoveDidNotEnd);
  f.Move(6000);
  EXPECT_EQ(store.Read(10000).certainty, position::Certainty::MoveDidNotEnd)
      << "a move from an uncertain estimate stays uncertain";
  // Only setting the position lifts the doubt. The move to 6000 could not, because its start was
  // itself uncertain.
  EXPECT_EQ(f.Action("SetPosition", "0"), "0");
  EXPECT_EQ(store.Read(10000).certainty, position::Certainty::Sure);
  EXPECT_EQ(store.Read(10000).position, 0);
}

TEST_F(AbsoluteTest, AnEstimateNeverSetReadsZero) {
  ports.profile.erase("EstimatedPosition");
  Focuser& f = Made();
  EXPECT_EQ(f.Position(), 0);
  position::PositionStore store(std::make_shared<MemoryProfileStore>(ports), 1);
  // The position alone cannot show the difference: a missing estimate and a stored 0 both read as
  // 0, and only the certainty tells them apart.
  EXPECT_EQ(store.Read(10000).certainty, position::Certainty::NeverSet);
}

// Each Move marks itself under way in the store before its motor starts, and its end clears
// the mark: a program that ends during the move leaves it for the next connect to find.
TEST_F(AbsoluteTest, AMoveIsMarkedUnderWayBeforeItsMotorStarts) {
  ports.profile["AsynchronousMove"] = " 1";
  Focuser& f = Made();
  f.Link(kTrue16);
  f.Move(9000);
  // Two checks, because the mark could be missing in two ways: already cleared, or never written.
  EXPECT_NE(Stored("MoveUnderWay"), " 0");
  EXPECT_NE(Stored("MoveUnderWay"), "(absent)");
  // Searches for the write of exactly the mark now in the store. If it is not in the log, the
  // search gives the end, which is not before the motor's start, and the comparison below fails.
  const auto marked =
      std::find(ports.log.begin(), ports.log.end(),
                "Write PEXTOR.Focuser MoveUnderWay \"" + Stored("MoveUnderWay") + "\" []");
  const auto started = std::find(ports.log.begin(), ports.log.end(), "PEXTOR_FocuserForward");
  EXPECT_LT(marked, started);
  // True means that a stop was still pending and has now run. The move ended at its deadline, so
  // the position is the exact target and not a measured run.
  EXPECT_TRUE(ports.stops.RunLast());
  EXPECT_EQ(Stored("MoveUnderWay"), " 0");
  EXPECT_EQ(f.Position(), 9000);
}

}  // namespace
}  // namespace pextor::test
