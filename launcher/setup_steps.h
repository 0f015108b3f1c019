#pragma once
#include <functional>
#include <string>

#include "launcher/driver_session.h"

namespace pextor::launcher {
struct DriverOptions;
}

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
// disconnect, each move awaited until IsMoving reads False whatever the options say (with
// Asynchronous Move a Move returns while the motor runs; the test says so). Names the
// controller library the driver loaded, and a test on the simulated controller never passes
// for one on a PEXTOR. A "LongestMove" that would refuse the test's moves is named, with
// what to change, before anything is called. A failed step is reported with its remedy; a
// connected controller is disconnected again after a failed move. True when every step
// worked.
bool RunMotorTest(DriverSession& driver, const DriverOptions& options, const Say& say);

// How far each move of the test runs, in steps (milliseconds).
inline constexpr int kTestMoveSteps = 200;
// How often the test reads IsMoving after a Move, and how long past the move's own time the
// motor may still be reported running before the test sends Halt and fails.
inline constexpr int kMovingPollMs = 20;
inline constexpr int kStillMovingLimitMs = 5000;

}  // namespace pextor::launcher
