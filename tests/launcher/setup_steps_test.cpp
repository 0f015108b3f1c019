/*
 * Runs the launcher's setup and motor test steps against a scripted driver and checks three
 * things: the calls made and their order, the lines said to the user, and the result returned.
 * FakeDriver stands in for the driver session; a test sets what it should do or where it should
 * fail, then passes it to CreateDriver, OpenSetup or RunMotorTest together with a function that
 * collects the lines. Most tests are tables of cases with a fresh driver for each, so no state
 * carries over. The remedies for error codes are checked last, straight from RemedyFor.
 */
#include "launcher/setup_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/options.h"
#include "launcher/troubleshooting.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {
namespace {

using namespace pextor::launcher;

using Lines = std::vector<std::string>;

// Records each call; the call named failing raises the error given. The dialog's user
// presses OK (the settings are written) or Cancel; connecting loads the library given. After
// a Move, IsMoving reads True for movingReads reads (an asynchronous Move), then False;
// IsMoving and Pause are counted, not recorded.
class FakeDriver : public DriverSession {
 public:
  Lines calls;
  // Compared with the whole recorded text, arguments included, so "Move 200" can fail while "Move
  // -200" works.
  std::optional<std::string> failing;
  DriverCallError error{0, ""};
  bool pressOk = true;
  bool closedWithOk = false;
  // True from the start, like a driver set up earlier; tests of a first setup set it to false.
  bool settingsStored = true;
  // Empty until a connect loads something; the flag in LoadedLibrary is true for the simulated
  // controller.
  std::optional<LoadedLibrary> library;
  std::optional<LoadedLibrary> loadedOnLink =
      LoadedLibrary{"C:\\Windows\\PellanvordPEXTOR_DLL.dll", false};

  void Create() override { Call("Create"); }
  void SetupDialog() override {
    // The state changes before Call can throw. A dialog that stores the settings and then fails
    // thus still reports that OK was pressed, and a Cancel does not undo settings stored before.
    closedWithOk = pressOk;
    settingsStored = settingsStored || pressOk;
    Call("SetupDialog");
  }
  void Link(bool connect) override {
    // The library is set before Call can throw, so a connect that fails still leaves it known and
    // the test can name it. Later connects keep the first one, and disconnecting does not clear
    // it.
    if (connect && !library) library = loadedOnLink;
    Call(connect ? "Link True" : "Link False");
  }
  int movingReads = 0;
  // The reads still to come back True for the current move: Move fills it from movingReads and
  // Halt sets it to 0.
  int movingLeft = 0;
  int pauses = 0;
  // How many IsMoving reads were True after each Move, in order.
  std::vector<int> awaited;

  void Move(std::int32_t steps) override {
    // Recorded first: when this throws, no wait is set up and awaited gets no entry, so awaited
    // has one entry for each Move that returned.
    Call("Move " + std::to_string(steps));
    movingLeft = movingReads;
    awaited.push_back(0);
  }
  bool IsMoving() override {
    if (movingLeft == 0) return false;
    // A negative count is left as it is and so never reaches 0, which makes -1 a motor that does
    // not stop until Halt. A count of 7 gives seven True reads and then False.
    if (movingLeft > 0) --movingLeft;
    // There is an entry to count in, since only Move makes movingLeft nonzero and it adds one.
    ++awaited.back();
    return true;
  }
  void Halt() override {
    Call("Halt");
    movingLeft = 0;
  }
  // Returns at once whatever time is asked for, so even the case of a motor that never stops takes
  // no real waiting.
  void Pause(int) override { ++pauses; }
  std::optional<LoadedLibrary> ControllerLibrary() const override { return library; }
  bool SetupClosedWithOk() const override { return closedWithOk; }
  bool SettingsStored() const override { return settingsStored; }

 private:
  void Call(const std::string& call) {
    // Added before the throw, so the expected lists include the call that failed. An empty failing
    // equals no text, and then nothing throws.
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

// These codes are above the largest signed 32-bit value, so they are written as unsigned and cast;
// as std::int32_t they are negative.
constexpr std::int32_t kNotConnected = static_cast<std::int32_t>(0x80040401u);
constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x800A0035u);
constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x800A000Du);

const char* const kPassed =
    "The motor test passed: the driver, the controller library and the controller work.";

TEST(MotorTest, RunsOutAndInBetweenConnectAndDisconnectAndStopsTheMotorOnEveryFailure) {
  // The calls show the rule for cleaning up: a failed connect is followed by no disconnect, while
  // a failed move skips the moves after it but still reaches "Link False". A failing disconnect
  // makes the whole test fail, even though both moves worked.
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
    EXPECT_EQ(RunMotorTest(driver, {}, [&](const std::string& l) { said.push_back(l); }), c.passed)
        << c.name;
    EXPECT_CALLS(driver.calls, c.calls) << c.name;
    // Checked both ways: the line has to appear on success and must be absent after any failure.
    EXPECT_EQ(Contains(said, kPassed), c.passed) << c.name;
    if (!c.passed) {
      // "0x", eight digits and the closing null take 11 of the 16 characters. The cast to unsigned
      // prints the code in its usual form and not as a negative number.
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(c.code));
      EXPECT_TRUE(Contains(said, ": the driver's own words (error " + std::string(code) + ")"))
          << c.name;
      EXPECT_TRUE(Contains(said, "What to do: " + RemedyFor(c.code))) << c.name;
    }
  }
}

const char* const kOnTheSimulator =
    "The motor test ran on the simulated controller, not on a PEXTOR: no motor moved.";

// The library the driver loaded is named with its path, and a test on the stand-in never
// passes for one on a PEXTOR: it says so and how to go back to the maker's library.
TEST(MotorTest, NamesTheLibraryAndNeverPassesOnTheSimulator) {
  // On the simulator the run still returns true, since all steps worked; what differs is the
  // closing line. When connecting fails, the library is still named if one was loaded, after the
  // failure lines, and the line is left out when none was.
  const struct {
    const char* name;
    std::optional<LoadedLibrary> library;
    std::optional<std::string> failing;
    Lines expected;  // the lines from the one after connecting on
  } cases[] = {
      {"the maker's library",
       LoadedLibrary{"C:\\Windows\\System32\\PellanvordPEXTOR_DLL.dll", false},
       std::nullopt,
       {"The driver uses the controller library C:\\Windows\\System32\\PellanvordPEXTOR_DLL.dll.",
        "Connected. Running the motor outward for 200 ms...",
        "Done. Running the motor inward for 200 ms...", "Done. Disconnecting...", "Disconnected.",
        kPassed}},
      {"the simulator",
       LoadedLibrary{"C:\\Program Files\\Pellanvord PEXTOR Focuser\\PellanvordPEXTOR_DLL.dll",
                     true},
       std::nullopt,
       {"The driver uses the simulated controller C:\\Program Files\\Pellanvord PEXTOR "
        "Focuser\\PellanvordPEXTOR_DLL.dll, not the maker's library.",
        "Connected. Running the motor outward for 200 ms...",
        "Done. Running the motor inward for 200 ms...", "Done. Disconnecting...", "Disconnected.",
        kOnTheSimulator,
        "For a PEXTOR, remove the simulator: run the installer again and untick Simulator (or "
        "run it with /S /SIMULATOR=0). The driver then uses the maker's library."}},
      {"the simulator without a controller",
       LoadedLibrary{"C:\\PEXTOR\\PellanvordPEXTOR_DLL.dll", true},
       "Link True",
       {"The driver uses the simulated controller C:\\PEXTOR\\PellanvordPEXTOR_DLL.dll, not the "
        "maker's library.",
        "The motor test stopped. The motor did not run."}},
      {"no library found",
       std::nullopt,
       "Link True",
       {"The motor test stopped. The motor did not run."}},
  };
  for (const auto& c : cases) {
    FakeDriver driver;
    driver.loadedOnLink = c.library;
    driver.failing = c.failing;
    driver.error = DriverCallError(kNotConnected, "The PEXTOR is not connected.");
    Lines said;
    EXPECT_EQ(RunMotorTest(driver, {}, [&](const std::string& l) { said.push_back(l); }),
              !c.failing.has_value())
        << c.name;
    // The connecting line, then the failure's two lines when connecting failed.
    const std::size_t skipped = c.failing ? 3 : 1;
    // Has to be an ASSERT: with fewer lines than skipped, the iterator below would point past the
    // end.
    ASSERT_GE(said.size(), skipped) << c.name;
    EXPECT_EQ(Lines(said.begin() + static_cast<std::ptrdiff_t>(skipped), said.end()), c.expected)
        << c.name;
  }
}

// OK and Cancel each say what they did; Cancel before any OK is the first step still to
// take, not a problem.
TEST(SetupSteps, SaysWhetherOkStoredTheSettingsOrCancelLeftThem) {
  const char* const kCancelled = "Cancelled: the stored settings are unchanged.";
  const char* const kNoneYet =
      "No settings are stored yet: press Setup..., check them and press OK.";
  const char* const kStored = "The settings are stored.";
  // The same error can mean two things. After a Cancel with nothing stored it is replaced by the
  // hint to press OK; with settings stored it is reported as a problem with its remedy. When OK is
  // followed by an error, kStored is not said, and the driver's description tells the user that
  // the settings were stored.
  const struct {
    const char* name;
    bool pressOk;
    bool storedBefore;
    std::optional<DriverCallError> error;
    bool result;
    Lines expected;  // the lines after "...the setup dialog is open..."
  } cases[] = {
      {"OK",
       true,
       true,
       std::nullopt,
       true,
       {kStored,
        "To check the controller, press Run motor test: the motor runs outward for 0.2 s "
        "and back."}},
      {"the first OK",
       true,
       false,
       std::nullopt,
       true,
       {kStored,
        "To check the controller, press Run motor test: the motor runs outward for 0.2 s "
        "and back."}},
      {"Cancel with settings stored", false, true, std::nullopt, true, {kCancelled}},
      {"Cancel before any OK",
       false,
       false,
       DriverCallError(kTypeMismatch,
                       "Type mismatch: the setting \"LEDEnabled\" is not stored. "
                       "Open the driver's setup dialog and press OK."),
       false,
       {kCancelled, kNoneYet}},
      {"Cancel, then the LED step fails",
       false,
       true,
       DriverCallError(kFileNotFound, "File not found: PellanvordPEXTOR_DLL.dll"),
       false,
       {kCancelled,
        "The setup dialog reported a problem: File not found: PellanvordPEXTOR_DLL.dll (error "
        "0x800A0035)",
        "What to do: " + RemedyFor(kFileNotFound)}},
      {"OK, then the LED step fails",
       true,
       false,
       DriverCallError(kFileNotFound, "The settings were stored, but ..."),
       false,
       {"The setup dialog reported a problem: The settings were stored, but ... (error "
        "0x800A0035)",
        "What to do: " + RemedyFor(kFileNotFound)}},
  };
  for (const auto& c : cases) {
    FakeDriver driver;
    driver.pressOk = c.pressOk;
    driver.settingsStored = c.storedBefore;
    if (c.error) {
      // The fake raises this after it has noted OK or Cancel, so OpenSetup can ask how the dialog
      // was closed although the call failed.
      driver.failing = "SetupDialog";
      driver.error = *c.error;
    }
    Lines said;
    EXPECT_EQ(OpenSetup(driver, [&](const std::string& l) { said.push_back(l); }), c.result)
        << c.name;
    // Stops here when nothing was said, since front() and begin() + 1 need at least one line.
    ASSERT_FALSE(said.empty()) << c.name;
    EXPECT_EQ(said.front(), "The driver's setup dialog is open: check the settings and press OK.");
    EXPECT_EQ(Lines(said.begin() + 1, said.end()), c.expected) << c.name;
  }
}

TEST(SetupSteps, TheSetupNeverTouchesTheMotor) {
  FakeDriver driver;
  Lines said;
  const Say say = [&](const std::string& l) { said.push_back(l); };
  EXPECT_TRUE(CreateDriver(driver, say));
  EXPECT_TRUE(OpenSetup(driver, say));
  EXPECT_TRUE(OpenSetup(driver, say));
  // The full list is compared, so a Link, Move or Halt slipped into either step would fail here.
  // Opening the setup twice gives two dialogs and no second Create.
  EXPECT_CALLS(driver.calls, (Lines{"Create", "SetupDialog", "SetupDialog"}));
  EXPECT_TRUE(Contains(said, "Pellanvord PEXTOR Focus Motor Controller"));
  EXPECT_TRUE(Contains(said, "press Run motor test"));
}

TEST(SetupSteps, AFailureIsReportedWithItsRemedy) {
  // The same code can call for different advice than in the motor test, so each row names the step
  // that fails. The fake presses OK by default, so the type mismatch is reported as a problem and
  // not as a setup still to be done.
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
    // An empty description must not leave a gap in the line: the text has to say that there is
    // none.
    driver.error = DriverCallError(c.code, "");
    Lines said;
    const Say say = [&](const std::string& l) { said.push_back(l); };
    // The && stops at a failed Create, so OpenSetup runs only with a driver that was created.
    EXPECT_FALSE(CreateDriver(driver, say) && OpenSetup(driver, say)) << c.failing;
    EXPECT_TRUE(Contains(said, "no description")) << c.failing;
    EXPECT_TRUE(Contains(said, c.remedyPart)) << c.failing;
  }
}

// Builds options with just the values given; the rest stay absent, and unusable stays empty.
DriverOptions OptionsOf(std::map<std::string, std::int32_t, std::less<>> values) {
  DriverOptions options;
  options.values = std::move(values);
  return options;
}

// Whatever the options say, each Move is awaited until IsMoving reads False; an option that
// changes the test is said, and a limit below the test's moves stops it before any call.
TEST(MotorTest, AwaitsEachMoveAndSaysWhatTheOptionsChange) {
  // A limit of 150 is below the test's 200 ms and gives no calls at all, while exactly 200 is
  // enough. Seven True reads must be waited out after both moves, not just the first. With a motor
  // that never stops, the inward move is dropped and Halt comes before the disconnect, so awaited
  // has a single entry.
  const struct {
    const char* name;
    DriverOptions options;
    int movingReads;  // -1: IsMoving never reads False
    Lines calls;
    std::vector<int> awaited;
    std::optional<std::string> said;  // a line the test says
    bool passed;
  } cases[] = {
      {"no option, a Move that returns when done",
       {},
       0,
       {"Link True", "Move 200", "Move -200", "Link False"},
       {0, 0},
       std::nullopt,
       true},
      {"Asynchronous Move on",
       OptionsOf({{"AsynchronousMove", 1}}),
       7,
       {"Link True", "Move 200", "Move -200", "Link False"},
       {7, 7},
       "Asynchronous Move is on: the test waits for each move to end.",
       true},
      {"Longest move 150",
       OptionsOf({{"LongestMove", 150}}),
       0,
       {},
       {},
       "Raise Longest move below to 200 or more, or clear it, to run the test.",
       false},
      {"Longest move 200 lets the test run",
       OptionsOf({{"LongestMove", 200}}),
       0,
       {"Link True", "Move 200", "Move -200", "Link False"},
       {0, 0},
       std::nullopt,
       true},
      {"a motor that never stops is halted",
       OptionsOf({{"AsynchronousMove", 1}}),
       -1,
       {"Link True", "Move 200", "Halt", "Link False"},
       {(kTestMoveSteps + kStillMovingLimitMs) / kMovingPollMs + 2},
       "Moving outward failed: IsMoving still read True 5220 ms after a move of 200 ms; the "
       "test sent Halt (error 0x80004005)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver driver;
    driver.movingReads = c.movingReads;
    Lines said;
    EXPECT_EQ(RunMotorTest(driver, c.options, [&](const std::string& l) { said.push_back(l); }),
              c.passed);
    EXPECT_EQ(driver.calls, c.calls);
    EXPECT_EQ(driver.awaited, c.awaited);
    if (c.said) {
      EXPECT_TRUE(Contains(said, *c.said)) << ::testing::PrintToString(said);
    }
    // The notice depends on the option and not on how long the move took, and it is left out when
    // the test stops before connecting.
    EXPECT_EQ(Contains(said, "Asynchronous Move is on"),
              c.options.On("AsynchronousMove") && !c.calls.empty());
    if (c.calls.empty()) {
      EXPECT_EQ(said.back(), "The motor test stopped. The motor did not run.");
    }
  }
}

// With Absolute position on, a Move's argument is a target: the test goes 200 ms from the
// estimate and back to it, inward first near the outer end.
TEST(MotorTest, WithAbsolutePositionTheTestMovesFromTheEstimateAndBack) {
  // From 5000 the test goes to 5000 + 200 = 5200. From 9900 that would be 10100, beyond the travel
  // of 10000, so it goes to 9900 - 200 = 9700. The second target is the estimate itself, so the
  // focuser ends where it began.
  const struct {
    std::int32_t estimate;
    Lines calls;
    std::string said;
  } cases[] = {
      {5000,
       {"Link True", "Move 5200", "Move 5000", "Link False"},
       "Absolute position is on: the test moves from the estimated position 5000 to 5200 and "
       "back."},
      {9900,
       {"Link True", "Move 9700", "Move 9900", "Link False"},
       "Absolute position is on: the test moves from the estimated position 9900 to 9700 and "
       "back."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estimate);
    DriverOptions options;
    options.values = {
        {"AbsolutePosition", 1}, {"Travel", 10000}, {"EstimatedPosition", c.estimate}};
    FakeDriver driver;
    Lines said;
    EXPECT_TRUE(RunMotorTest(driver, options, [&](const std::string& l) { said.push_back(l); }));
    EXPECT_EQ(driver.calls, c.calls);
    EXPECT_TRUE(Contains(said, c.said)) << ::testing::PrintToString(said);
  }
}

TEST(MotorTest, ALongestMoveTheDriverRefusesStopsTheTestBeforeAnyCall) {
  DriverOptions options;
  // No value is given for the limit, so the refusal must come from this mark alone; by value it
  // would look like no limit. The advice then says "Change" where a limit that is too low gets
  // "Raise".
  options.unusable.emplace("LongestMove");
  FakeDriver driver;
  Lines said;
  EXPECT_FALSE(RunMotorTest(driver, options, [&](const std::string& l) { said.push_back(l); }));
  EXPECT_TRUE(driver.calls.empty());
  EXPECT_EQ(said, (Lines{"Change Longest move below to 200 or more, or clear it, to run the test.",
                         "The motor test stopped. The motor did not run."}));
}

TEST(Troubleshooting, AMoveLongerThanTheLimitNamesTheField) {
  // The same sentence the motor test says when it finds the limit too low beforehand, so the user
  // gets one piece of advice either way.
  EXPECT_EQ(RemedyFor(static_cast<std::int32_t>(0x80040500u)),
            "Raise Longest move below to 200 or more, or clear it, to run the test.");
}

TEST(Troubleshooting, AnUnknownFailurePointsToTheHelpPage) {
  // A code without advice of its own still gives a next step and not an empty remedy.
  EXPECT_EQ(RemedyFor(static_cast<std::int32_t>(0x8000FFFFu)),
            "See the troubleshooting table on the driver's help page.");
}

}  // namespace
}  // namespace pextor::test
