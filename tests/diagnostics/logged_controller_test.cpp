#include "platform/logged_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/error_of.h"
#include "tests/support/fakes/fake_controller.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {

namespace {

// A log that keeps its lines, each with the number of controller calls made before it was
// written; the time at the end of each line is cut off.
class RecordingLog final : public DiagnosticLog {
 public:
  explicit RecordingLog(const FakeWorld& world) : world_(world) {}
  void Switch(bool on) noexcept override { on_ = on; }
  bool On() const noexcept override { return on_; }
  void Write(std::string_view text) noexcept override {
    if (!on_) return;
    const std::string line(text);
    lines.push_back(line.substr(0, line.rfind(" (")));
    callsBefore.push_back(world_.log.size());
  }

  std::vector<std::string> lines;
  std::vector<std::size_t> callsBefore;

 private:
  const FakeWorld& world_;
  bool on_ = false;
};

struct LoggedControllerTest : ::testing::Test {
  FakeWorld world;
  RecordingLog log{world};
  std::unique_ptr<FakeController> made = std::make_unique<FakeController>(world);
  FakeController& inner = *made;
  LoggedController controller{std::move(made), log};

  void OneOfEach() {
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
  // Each line after its own call: a stop's command is never held up by its line.
  EXPECT_EQ(log.callsBefore, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
}

TEST_F(LoggedControllerTest, WritesAFailedCallsErrorAndPassesTheSameErrorOn) {
  log.Switch(true);
  world.faults.Fail("PEXTOR_LEDRed", ErrorRecord(53, "src", "File not found: x.dll"));
  const ErrorRecord failure = ErrorOf([&] { controller.PEXTOR_LEDRed(); });
  EXPECT_EQ(failure.Number(), 53);
  EXPECT_EQ(failure.Description(), "File not found: x.dll");
  EXPECT_EQ(
      log.lines,
      (std::vector<std::string>{"controller PEXTOR_LEDRed -> error 53 File not found: x.dll"}));
}

TEST_F(LoggedControllerTest, TellsTheSimulatorAsItsControllerDoesAndWritesNoLineForIt) {
  log.Switch(true);
  EXPECT_FALSE(controller.IsSimulated());
  inner.simulated = true;
  EXPECT_TRUE(controller.IsSimulated());
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace

}  // namespace pextor::test
