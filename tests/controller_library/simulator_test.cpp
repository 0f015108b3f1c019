// The stand-in library's observable contract, reached through the binding: status entry
// points, the virtual position and PEXTOR_SIM_PRESENT.
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library_files.h"
#include "platform/controller_library/module1.h"
#include "scratch_folder.h"
#include "simulator_log.h"

namespace pextor::test {
namespace {

std::int32_t MotorOf(Module1& m) { return m.PEXTOR_FocuserStatus() & 0x3; }
std::int32_t SpeedByteOf(Module1& m) { return (m.PEXTOR_FocuserStatus() >> 8) & 0xFF; }
bool IsOpen(Module1& m) { return (m.PEXTOR_FocuserStatus() & (1 << 16)) != 0; }

class SimulatorTest : public ::testing::Test {
 protected:
  // Every test starts from its own copy, so no state leaks between tests.
  SimulatorTest() : module_({folder_.Path()}) { CopySimulatorInto(folder_.Path()); }

  SimulatorLog log_;
  ScratchFolder folder_;
  Module1 module_;
};

TEST_F(SimulatorTest, AFreshControllerIsClosedDarkStillAndAtZero) {
  EXPECT_EQ(module_.PEXTOR_FocuserStatus(), 0);
  EXPECT_EQ(module_.PEXTOR_LEDStatus(), 0);
  EXPECT_EQ(module_.PEXTOR_PWMStatus(), 0);
  EXPECT_EQ(module_.PEXTOR_Status(), 0);
}

struct StatusCase {
  const char* what;
  std::function<void(Module1&)> commands;
  std::function<std::int32_t(Module1&)> status;
  std::int32_t expected;
};

// Commands take effect whether or not the controller was opened: the driver sends motor and
// LED calls without a successful connect too.
TEST_F(SimulatorTest, StatusShowsTheEffectOfTheCommands) {
  const std::vector<StatusCase> cases = {
      {"LED red", [](Module1& m) { m.PEXTOR_LEDRed(); }, &Module1::PEXTOR_LEDStatus, 1},
      {"LED green", [](Module1& m) { m.PEXTOR_LEDGreen(); }, &Module1::PEXTOR_LEDStatus, 2},
      {"LED off", [](Module1& m) { m.PEXTOR_LEDOff(); }, &Module1::PEXTOR_LEDStatus, 0},
      {"LED on is red", [](Module1& m) { m.PEXTOR_LEDOn(); }, &Module1::PEXTOR_LEDStatus, 1},
      {"forward", [](Module1& m) { m.PEXTOR_FocuserForward(); }, MotorOf, 1},
      {"reverse", [](Module1& m) { m.PEXTOR_FocuserReverse(); }, MotorOf, 2},
      {"off", [](Module1& m) { m.PEXTOR_FocuserOff(); }, MotorOf, 0},
      {"speed", [](Module1& m) { m.PEXTOR_FocuserSpeed(200); }, SpeedByteOf, 200},
      {"speed low byte", [](Module1& m) { m.PEXTOR_FocuserSpeed(0x1234); }, SpeedByteOf, 0x34},
      {"negative speed", [](Module1& m) { m.PEXTOR_FocuserSpeed(-1); }, SpeedByteOf, 0xFF},
      {"selector", [](Module1& m) { m.PEXTOR_PWMFreq(3); }, &Module1::PEXTOR_PWMStatus, 3},
      {"set all: speed", [](Module1& m) { m.PEXTOR_SetAll(150, 2); }, SpeedByteOf, 150},
      {"set all: selector", [](Module1& m) { m.PEXTOR_SetAll(150, 2); }, &Module1::PEXTOR_PWMStatus,
       2},
      {"open", [](Module1& m) { m.PEXTOR_Open(); }, IsOpen, 1},
      {"close", [](Module1& m) { m.PEXTOR_Close(); }, IsOpen, 0},
      {"reset stops the motor",
       [](Module1& m) {
         m.PEXTOR_FocuserForward();
         m.PEXTOR_Reset();
       },
       MotorOf, 0},
      {"reset shows the idle colour",
       [](Module1& m) {
         m.PEXTOR_LEDGreen();
         m.PEXTOR_Reset();
       },
       &Module1::PEXTOR_LEDStatus, 1},
      {"reset keeps the selector",
       [](Module1& m) {
         m.PEXTOR_PWMFreq(1);
         m.PEXTOR_Reset();
       },
       &Module1::PEXTOR_PWMStatus, 1},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.commands(module_);
    EXPECT_EQ(c.status(module_), c.expected);
  }
  module_.PEXTOR_FocuserOff();
}

// Milliseconds between two log lines, by the simulator's own clock.
double MillisecondsBetween(const std::vector<simulator::LoggedCall>& lines, std::size_t from,
                           std::size_t to) {
  return static_cast<double>(lines.at(to).microseconds - lines.at(from).microseconds) / 1000.0;
}

TEST_F(SimulatorTest, ThePositionIsForwardRunTimeMinusReverseRunTime) {
  const std::int32_t start = module_.PEXTOR_Status();
  log_.Take();
  module_.PEXTOR_FocuserForward();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  module_.PEXTOR_FocuserOff();
  const std::int32_t afterForward = module_.PEXTOR_Status();
  module_.PEXTOR_FocuserReverse();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  module_.PEXTOR_FocuserOff();
  const std::int32_t end = module_.PEXTOR_Status();

  // Lines: forward, off, status, reverse, off, status.
  const std::vector<simulator::LoggedCall> lines = log_.Take();
  ASSERT_EQ(lines.size(), 6u);
  const double forward = MillisecondsBetween(lines, 0, 1);
  const double reverse = MillisecondsBetween(lines, 3, 4);
  // The runs as the log timed them (truncation to milliseconds: one off at most).
  EXPECT_NEAR(afterForward - start, forward, 1);
  EXPECT_NEAR(end - start, forward - reverse, 1);
  // A sleep lasts at least as long as asked, on the same monotonic clock. (How much longer
  // is the scheduler's business: under valgrind on a busy machine the 10 ms one took 169.)
  EXPECT_GE(afterForward - start, 30 - 1);
  EXPECT_LE(end - afterForward, -(10 - 1));
  EXPECT_EQ(lines[5].argument, std::to_string(end));
}

TEST_F(SimulatorTest, ThePositionIncludesTheRunInProgress) {
  module_.PEXTOR_FocuserReverse();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::int32_t during = module_.PEXTOR_Status();
  module_.PEXTOR_FocuserOff();
  const std::vector<simulator::LoggedCall> lines = log_.Take();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_LE(during, -(10 - 1));
  EXPECT_NEAR(during, -MillisecondsBetween(lines, 0, 1), 1);
}

// Restores PEXTOR_SIM_PRESENT's absence however the test ends.
class PresentVariable {
 public:
  ~PresentVariable() { ::unsetenv("PEXTOR_SIM_PRESENT"); }
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv("PEXTOR_SIM_PRESENT", value->c_str(), 1);
    } else {
      ::unsetenv("PEXTOR_SIM_PRESENT");
    }
  }
};

// Read at each open, so the controller can come and go between calls of one process.
TEST_F(SimulatorTest, OpenAnswersWhetherAControllerIsPresent) {
  const struct {
    std::optional<std::string> present;
    bool opens;
  } cases[] = {{"0", false}, {std::nullopt, true}, {"0", false}, {"1", true}, {"", true}};
  PresentVariable variable;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present.value_or("(unset)"));
    variable.Set(c.present);
    const std::int32_t result = module_.PEXTOR_Open();
    EXPECT_EQ((result & 0xFFFF) != 0, c.opens);
    EXPECT_EQ(IsOpen(module_), c.opens);
  }
}

}  // namespace
}  // namespace pextor::test
