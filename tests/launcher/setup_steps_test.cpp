#include "launcher/setup_steps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/troubleshooting.h"

namespace pextor::test {
namespace {

using namespace pextor::launcher;

using Lines = std::vector<std::string>;

// Records each call; the call named failing raises the error given.
class FakeDriver : public DriverSession {
 public:
  Lines calls;
  std::optional<std::string> failing;
  DriverCallError error{0, ""};

  void Create() override { Call("Create"); }
  void SetupDialog() override { Call("SetupDialog"); }
  void Link(bool connect) override { Call(connect ? "Link True" : "Link False"); }
  void Move(std::int32_t steps) override { Call("Move " + std::to_string(steps)); }

 private:
  void Call(const std::string& call) {
    calls.push_back(call);
    if (failing == call) throw error;
  }
};

bool Contains(const Lines& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

constexpr std::int32_t kNotConnected = static_cast<std::int32_t>(0x80040401u);
constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x800A0035u);
constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x800A000Du);

TEST(MotorTest, RunsOutAndInBetweenConnectAndDisconnectAndStopsTheMotorOnEveryFailure) {
  const struct {
    const char* name;
    std::optional<std::string> failing;
    std::int32_t code;
    Lines calls;
    bool passed;
  } cases[] = {
      {"every step works",
       std::nullopt,
       0,
       {"Link True", "Move 200", "Move -200", "Link False"},
       true},
      {"the controller does not answer", "Link True", kNotConnected, {"Link True"}, false},
      {"the outward move fails",
       "Move 200",
       kFileNotFound,
       {"Link True", "Move 200", "Link False"},
       false},
      {"the inward move fails",
       "Move -200",
       kTypeMismatch,
       {"Link True", "Move 200", "Move -200", "Link False"},
       false},
      {"disconnecting fails",
       "Link False",
       kFileNotFound,
       {"Link True", "Move 200", "Move -200", "Link False"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver driver;
    driver.failing = c.failing;
    driver.error = DriverCallError(c.code, "the driver's own words");
    Lines said;
    EXPECT_EQ(RunMotorTest(driver, [&](const std::string& l) { said.push_back(l); }), c.passed)
        << c.name;
    EXPECT_EQ(driver.calls, c.calls) << c.name;
    EXPECT_EQ(Contains(said, "The motor test passed"), c.passed) << c.name;
    if (!c.passed) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(c.code));
      EXPECT_TRUE(Contains(said, ": the driver's own words (error " + std::string(code) + ")"))
          << c.name;
      EXPECT_TRUE(Contains(said, "What to do: " + RemedyFor(c.code))) << c.name;
    }
  }
}

TEST(SetupSteps, TheSetupNeverTouchesTheMotor) {
  FakeDriver driver;
  Lines said;
  const Say say = [&](const std::string& l) { said.push_back(l); };
  EXPECT_TRUE(CreateDriver(driver, say));
  EXPECT_TRUE(OpenSetup(driver, say));
  EXPECT_TRUE(OpenSetup(driver, say));
  EXPECT_EQ(driver.calls, (Lines{"Create", "SetupDialog", "SetupDialog"}));
  EXPECT_TRUE(Contains(said, "Pellanvord PEXTOR Focus Motor Controller"));
  EXPECT_TRUE(Contains(said, "press Run motor test"));
}

TEST(SetupSteps, AFailureIsReportedWithItsRemedy) {
  const struct {
    const char* failing;
    std::int32_t code;
    const char* remedyPart;
  } cases[] = {
      {"Create", static_cast<std::int32_t>(0x80040154u), "Run the installer again"},
      {"SetupDialog", kTypeMismatch, "Press Setup..., check the settings and press OK"},
      {"SetupDialog", kFileNotFound, "Install it (the 32-bit one for 32-bit programs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " fails with " + std::to_string(c.code));
    FakeDriver driver;
    driver.failing = c.failing;
    driver.error = DriverCallError(c.code, "");
    Lines said;
    const Say say = [&](const std::string& l) { said.push_back(l); };
    EXPECT_FALSE(CreateDriver(driver, say) && OpenSetup(driver, say)) << c.failing;
    EXPECT_TRUE(Contains(said, "no description")) << c.failing;
    EXPECT_TRUE(Contains(said, c.remedyPart)) << c.failing;
  }
}

TEST(Troubleshooting, AnUnknownFailurePointsToTheHelpPage) {
  EXPECT_EQ(RemedyFor(static_cast<std::int32_t>(0x8000FFFFu)),
            "See the troubleshooting table on the driver's help page.");
}

}  // namespace
}  // namespace pextor::test
