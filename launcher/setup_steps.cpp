#include "launcher/setup_steps.h"

#include <cstdio>

#include "launcher/troubleshooting.h"

namespace pextor::launcher {
namespace {

std::string Hex(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// Runs one step; on failure says what failed, why and what to do.
template <typename Call>
bool Step(const Say& say, const std::string& failed, Call&& call) {
  try {
    call();
    return true;
  } catch (const DriverCallError& error) {
    const std::string why = error.Description().empty() ? "no description" : error.Description();
    say(failed + ": " + why + " (error " + Hex(error.Code()) + ")");
    say("What to do: " + RemedyFor(error.Code()));
    return false;
  }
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
  if (!Step(say, "The setup dialog reported a problem", [&] { driver.SetupDialog(); })) {
    return false;
  }
  say("The setup dialog was closed. The driver uses the stored settings from now on.");
  say("To check the controller, press Run motor test: the motor runs outward for 0.2 s and "
      "back.");
  return true;
}

bool RunMotorTest(DriverSession& driver, const Say& say) {
  say("Motor test: connecting to the controller...");
  if (!Step(say, "Connecting failed", [&] { driver.Link(true); })) {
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
  if (moved && disconnected) {
    say("The motor test passed: the driver, the controller library and the controller work.");
    return true;
  }
  say("The motor test failed.");
  return false;
}

}  // namespace pextor::launcher
