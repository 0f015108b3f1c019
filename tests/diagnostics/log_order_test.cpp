// The log never comes between the motor's start and the arming of its stop: a Focuser on
// fakes with the logged controller, judged by what the world saw before each line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/focuser.h"
#include "platform/logged_controller.h"
#include "tests/diagnostics/recording_log.h"
#include "tests/support/fakes/fake_ports.h"

namespace pextor::test {
namespace {

// One row of the table. The two settings are profile strings with their leading space, so the test
// compares them with " 1", not "1".
struct OrderCase {
  const char* name;
  const char* asynchronous;
  const char* reversed;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class LogOrderTest : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override {
    ports.profile = {{"Speed", "200"},
                     {"Reversed", GetParam().reversed},
                     {"PWMFreq", " 3"},
                     {"LEDEnabled", " 1"},
                     {"AsynchronousMove", GetParam().asynchronous}};
    // The Focuser gets a fake wrapped in the logging controller: calls are recorded in ports,
    // lines in the shared log. That makes their order comparable.
    ports.makeController = [this] {
      return std::make_unique<LoggedController>(std::make_unique<FakeController>(ports), log);
    };
    // RecordingLog starts switched off and drops lines until this call.
    log->Switch(true);
  }

  // Declared before the log, which keeps a reference to it, so it is built first and destroyed
  // last.
  FakePorts ports;
  std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>(ports);
  FakeSetupDialog setupDialog{ports};
  MotorGate gate;
  SharedConnection connection;
};

TEST_P(LogOrderTest, TheDirectionLineComesAfterTheStopIsArmed) {
  Focuser focuser(ports, setupDialog, gate, connection);
  focuser.Link(kTrue16);
  focuser.Move(100);
  // An asynchronous Move returns with the stop still armed. The test runs that stop by hand,
  // otherwise the motor-off line looked for below would be absent.
  if (std::string(GetParam().asynchronous) == " 1") {
    ports.stops.RunLast();
  }
  // RecordingLog cuts the time off the end of a call's line, so the whole text can be matched.
  const std::string direction =
      std::string("controller ") +
      (std::string(GetParam().reversed) == " 1" ? "PEXTOR_FocuserReverse"
                                                : "PEXTOR_FocuserForward") +
      " -> ok";
  const auto line = std::find(log->lines.begin(), log->lines.end(), direction);
  ASSERT_NE(line, log->lines.end()) << ::testing::PrintToString(log->lines);
  // worldBefore has one entry for each line, so the line's index finds the calls made and stops
  // armed before it.
  const std::vector<std::string>& before = log->worldBefore[line - log->lines.begin()];
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), "ArmStop 100") << "nothing between the motor's start and its stop";
  EXPECT_EQ(*(line + 1), "stop armed: 100 ms");
  // And the stop's motor-off with its reason after it.
  const auto off = std::find(line, log->lines.end(), "controller PEXTOR_FocuserOff -> ok");
  ASSERT_NE(off, log->lines.end());
  EXPECT_EQ(*(off + 1), "motor off: the stop at the deadline of Move(100)");
}

// The case name becomes the end of the test's name, so it may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Log, LogOrderTest,
                         ::testing::Values(OrderCase{"Forward", " 0", " 0"},
                                           OrderCase{"Reverse", " 0", " 1"},
                                           OrderCase{"Asynchronous", " 1", " 0"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LogReasonTest, HaltAndDisconnectSayWhyTheMotorWentOff) {
  FakePorts ports;
  ports.profile = {{"Speed", "200"},
                   {"Reversed", " 0"},
                   {"PWMFreq", " 3"},
                   {"LEDEnabled", " 1"},
                   {"AsynchronousMove", " 1"}};
  auto log = std::make_shared<RecordingLog>(ports);
  log->Switch(true);
  ports.makeController = [&] {
    return std::make_unique<LoggedController>(std::make_unique<FakeController>(ports), log);
  };
  FakeSetupDialog setupDialog{ports};
  MotorGate gate;
  SharedConnection connection;
  Focuser focuser(ports, setupDialog, gate, connection);
  focuser.Link(kTrue16);
  // The move is asynchronous and nothing here runs its armed stop, so it is Halt that ends it.
  focuser.Move(30000);
  focuser.Halt();
  focuser.Link(kFalse16);
  std::vector<std::string> reasons;
  for (const std::string& line : log->lines) {
    if (line.starts_with("motor off: ")) reasons.push_back(line);
  }
  // The disconnect gives its own reason even though Halt has already switched the motor off.
  EXPECT_EQ(reasons, (std::vector<std::string>{"motor off: Halt", "motor off: a disconnect"}));
}

}  // namespace
}  // namespace pextor::test
