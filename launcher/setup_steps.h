#pragma once
#include <functional>
#include <string>

#include "launcher/driver_session.h"

namespace pextor::launcher {

// Where the steps report, one line of plain words at a time.
using Say = std::function<void(const std::string& line)>;

// Creates the driver as an ASCOM program does. True when it worked; a failure is reported
// with its remedy.
bool CreateDriver(DriverSession& driver, const Say& say);

// Opens the driver's setup dialog and waits until it is closed; the only way this program
// changes a setting. Says whether OK stored the settings or Cancel left them as they were.
// True when the dialog reported no problem and the settings are there to use.
bool OpenSetup(DriverSession& driver, const Say& say);

// The motor test, started only by the user: connect, 200 ms outward, 200 ms inward,
// disconnect. Names the controller library the driver loaded, and a test on the simulated
// controller never passes for one on a PEXTOR. A failed step is reported with its remedy; a
// connected controller is disconnected again after a failed move. True when every step
// worked.
bool RunMotorTest(DriverSession& driver, const Say& say);

// How far each move of the test runs, in steps (milliseconds).
inline constexpr int kTestMoveSteps = 200;

}  // namespace pextor::launcher
