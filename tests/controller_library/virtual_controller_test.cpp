// The simulated motor's bookkeeping, with the time given explicitly (microseconds).
#include "simulator/virtual_controller.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace pextor::simulator {
namespace {

using Motor = VirtualController::Motor;

// One Run call at an absolute time, not a delay after the previous step.
struct Step {
  std::int64_t at;
  Motor motor;
};

// The steps run in order, then the position is read at queriedAt, which must not precede the last
// step.
struct PositionCase {
  const char* what;
  std::vector<Step> steps;
  std::int64_t queriedAt;
  std::int32_t expected;
};

TEST(VirtualControllerTest, PositionBooksEachRunSignedByDirection) {
  // Forward then reverse gives 30,000 - 10,000 = 20,000 microseconds, so 20; the pause from 30,000
  // to 35,000 adds nothing. The run in progress has lasted 5,500, which truncates to 5. The two
  // 600 microsecond runs make 1,200 and so 1, where truncating each run would give 0.
  const std::vector<PositionCase> cases = {
      {"never run", {}, 50'000, 0},
      {"forward then reverse",
       {{0, Motor::Forward}, {30'000, Motor::Off}, {35'000, Motor::Reverse}, {45'000, Motor::Off}},
       60'000,
       20},
      {"reverse straight after forward",
       {{0, Motor::Forward}, {30'000, Motor::Reverse}, {40'000, Motor::Off}},
       60'000,
       20},
      {"forward again keeps the run going",
       {{0, Motor::Forward}, {10'000, Motor::Forward}, {25'000, Motor::Off}},
       30'000,
       25},
      {"run in progress", {{1'000, Motor::Forward}}, 6'500, 5},
      {"reverse goes negative", {{0, Motor::Reverse}, {12'000, Motor::Off}}, 20'000, -12},
      {"off while off changes nothing",
       {{0, Motor::Off}, {5'000, Motor::Forward}, {8'000, Motor::Off}, {9'000, Motor::Off}},
       20'000,
       3},
      {"sub-millisecond runs add up",
       {{0, Motor::Forward}, {600, Motor::Off}, {1'000, Motor::Forward}, {1'600, Motor::Off}},
       5'000,
       1},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new controller for each case, as booked time would carry over.
    VirtualController controller;
    for (const Step& step : c.steps) controller.Run(step.motor, step.at);
    EXPECT_EQ(controller.PositionMilliseconds(c.queriedAt), c.expected);
  }
}

TEST(VirtualControllerTest, ResetStopsTheRunAndKeepsThePosition) {
  VirtualController controller;
  controller.Run(Motor::Forward, 0);
  controller.Reset(7'000);
  EXPECT_EQ(controller.FocuserStatus() & 0x3, 0);
  // The run from 0 to 7,000 was booked by Reset; a motor still running would give 50 here.
  EXPECT_EQ(controller.PositionMilliseconds(50'000), 7);
}

}  // namespace
}  // namespace pextor::simulator
