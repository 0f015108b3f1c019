#include "launcher/setup_steps.h"

#include <cstdio>
#include <optional>

#include "launcher/troubleshooting.h"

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

bool RunMotorTest(DriverSession& driver, const Say& say) {
  say("Motor test: connecting to the controller...");
  const bool connected = Step(say, "Connecting failed", [&] { driver.Link(true); });
  // Connecting loads the library, if it is there; which one it is matters either way.
  const std::optional<LoadedLibrary> library = driver.ControllerLibrary();
  if (library) say(LibraryLine(*library));
  if (!connected) {
    say("The motor test stopped. The motor did not run.");
    return false;
  }
  say("Connected. Running the motor outward for 200 ms...");
  bool moved = Step(say, "Moving outward failed", [&] { driver.Move(kTestMoveSteps); });
  if (moved) {
    say("Done. Running the motor inward for 200 ms...");
    moved = Step(say, "Moving inward failed", [&] { driver.Move(-kTestMoveSteps); });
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
