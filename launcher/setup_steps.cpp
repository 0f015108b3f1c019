#include "launcher/setup_steps.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "launcher/options.h"
#include "launcher/troubleshooting.h"
#include "settings/options.h"

namespace pextor::launcher {
namespace {

std::string Hex(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// Says what failed, why and what to do.
void Report(const Say& say, const std::string& failed, const DriverCallError& error) {
  const std::string why = error.Description().empty() ? "no description" : error.Description();
  say(failed + ": " + why + " (error " + Hex(error.Code()) + ")");
  say("What to do: " + RemedyFor(error.Code()));
}

// Runs one step; on failure reports it.
template <typename Call>
bool Step(const Say& say, const std::string& failed, Call&& call) {
  try {
    call();
    return true;
  } catch (const DriverCallError& error) {
    Report(say, failed, error);
    return false;
  }
}

// A runtime error of the driver reaches a client as 0x800A0000 plus its number.
constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x800A000Du);

// E_FAIL: the driver said nothing wrong, but the motor did not stop.
constexpr std::int32_t kStillMoving = static_cast<std::int32_t>(0x80004005u);

// Reads IsMoving until it is False; Halt, and a failure, when the motor still runs long
// after the move's own time.
void WaitUntilStopped(DriverSession& driver) {
  int waited = 0;
  while (driver.IsMoving()) {
    if (waited > kTestMoveSteps + kStillMovingLimitMs) {
      driver.Halt();
      throw DriverCallError(kStillMoving, "IsMoving still read True " + std::to_string(waited) +
                                              " ms after a move of " +
                                              std::to_string(kTestMoveSteps) +
                                              " ms; the test sent Halt");
    }
    driver.Pause(kMovingPollMs);
    waited += kMovingPollMs;
  }
}

// The test's moves under "LongestMove": none when they run; else what to change, said.
bool LongestMoveAllowsTheTest(const DriverOptions& options, const Say& say) {
  const settings::OptionRow& row = settings::OptionNamed(settings::OptionLongestMove);
  if (options.Unusable(row.name)) {
    say("Change Longest move below to 200 or more, or clear it, to run the test.");
    return false;
  }
  const std::int32_t longest = options.Of(row.name);
  if (longest == 0 || longest >= kTestMoveSteps) return true;
  say("Longest move is " + std::to_string(longest) + " ms, shorter than the test's moves of " +
      std::to_string(kTestMoveSteps) + " ms.");
  say("Raise Longest move below to 200 or more, or clear it, to run the test.");
  return false;
}

// The test's two moves: out by kTestMoveSteps and back in; with Absolute position on a Move's
// argument is a target, so from the estimate to 200 ms beside it (inward near the outer end)
// and back to it.
struct TestMoves {
  std::int32_t there = kTestMoveSteps;
  std::int32_t back = -kTestMoveSteps;
  bool outwardFirst = true;
};
TestMoves TestMovesFor(const DriverOptions& options, const Say& say) {
  TestMoves moves;
  if (!options.On(settings::OptionAbsolutePosition)) return moves;
  const std::int32_t travel = options.Of(settings::OptionTravel);
  const std::int32_t from = std::min(options.Of(settings::OptionEstimatedPosition), travel);
  moves.outwardFirst = from + kTestMoveSteps <= travel;
  moves.there = moves.outwardFirst ? from + kTestMoveSteps : from - kTestMoveSteps;
  moves.back = from;
  say("Absolute position is on: the test moves from the estimated position " +
      std::to_string(from) + " to " + std::to_string(moves.there) + " and back.");
  return moves;
}

std::string LibraryLine(const LoadedLibrary& library) {
  if (library.simulated) {
    return "The driver uses the simulated controller " + library.path +
           ", not the maker's library.";
  }
  return "The driver uses the controller library " + library.path + ".";
}

}  // namespace

bool CreateDriver(DriverSession& driver, const Say& say) {
  if (!Step(say, "The driver PEXTOR.Focuser could not be created", [&] { driver.Create(); })) {
    return false;
  }
  say("The driver PEXTOR.Focuser (Pellanvord PEXTOR Focus Motor Controller) is installed.");
  return true;
}

bool OpenSetup(DriverSession& driver, const Say& say) {
  say("The driver's setup dialog is open: check the settings and press OK.");
  std::optional<DriverCallError> failure;
  try {
    driver.SetupDialog();
  } catch (const DriverCallError& error) {
    failure = error;
  }
  const bool stored = driver.SetupClosedWithOk();
  if (!stored) say("Cancelled: the stored settings are unchanged.");
  // Cancel before the first OK: the driver's closing LED step then misses its setting,
  // which is no fault to report, only the first step still to take.
  if (!stored && !driver.SettingsStored() && (!failure || failure->Code() == kTypeMismatch)) {
    say("No settings are stored yet: press Setup..., check them and press OK.");
    return false;
  }
  if (failure) {
    Report(say, "The setup dialog reported a problem", *failure);
    return false;
  }
  if (stored) {
    say("The settings are stored.");
    say("To check the controller, press Run motor test: the motor runs outward for 0.2 s and "
        "back.");
  }
  return true;
}

bool RunMotorTest(DriverSession& driver, const DriverOptions& options, const Say& say) {
  if (!LongestMoveAllowsTheTest(options, say)) {
    say("The motor test stopped. The motor did not run.");
    return false;
  }
  say("Motor test: connecting to the controller...");
  const bool connected = Step(say, "Connecting failed", [&] { driver.Link(true); });
  // Connecting loads the library, if it is there; which one it is matters either way.
  const std::optional<LoadedLibrary> library = driver.ControllerLibrary();
  if (library) say(LibraryLine(*library));
  if (!connected) {
    say("The motor test stopped. The motor did not run.");
    return false;
  }
  if (options.On(settings::OptionAsynchronousMove)) {
    say("Asynchronous Move is on: the test waits for each move to end.");
  }
  const TestMoves moves = TestMovesFor(options, say);
  const std::string first = moves.outwardFirst ? "outward" : "inward";
  const std::string second = moves.outwardFirst ? "inward" : "outward";
  say("Connected. Running the motor " + first + " for 200 ms...");
  bool moved = Step(say, "Moving " + first + " failed", [&] {
    driver.Move(moves.there);
    WaitUntilStopped(driver);
  });
  if (moved) {
    say("Done. Running the motor " + second + " for 200 ms...");
    moved = Step(say, "Moving " + second + " failed", [&] {
      driver.Move(moves.back);
      WaitUntilStopped(driver);
    });
  }
  if (moved) say("Done. Disconnecting...");
  const bool disconnected = Step(say, "Disconnecting failed", [&] { driver.Link(false); });
  if (disconnected) say("Disconnected.");
  if (moved && disconnected && library && library->simulated) {
    say("The motor test ran on the simulated controller, not on a PEXTOR: no motor moved.");
    say("For a PEXTOR, remove the simulator: run the installer again and untick Simulator (or "
        "run it with /S /SIMULATOR=0). The driver then uses the maker's library.");
    return true;
  }
  if (moved && disconnected) {
    say("The motor test passed: the driver, the controller library and the controller work.");
    return true;
  }
  say("The motor test failed.");
  return false;
}

}  // namespace pextor::launcher
