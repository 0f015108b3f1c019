#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_report.h"

namespace pextor::test {

// Plays the user of a setup dialog shown by this or another process of the same desktop,
// and checks what it sees. Actions, run in order (words of a command line):
//   find                      wait for the dialog (up to 10 s)
//   layout                    title, window styles, every control in tab order with its
//                             text, kind and client rectangle at 96 DPI, focus on cmdOK
//   values SPEED REV LED PWM  the controls' state, e.g. "values 255 0 1 16x"
//   speed TEXT                type TEXT into MotorSpeed, then move the focus away
//   expect-speed TEXT         MotorSpeed shows TEXT
//   click NAME                ok, cancel, help, reversed, led, 16x, 4x, 1x
//   help-warning              Help's message box is up with its text and title; close it
//   await NAME                wait (up to 20 s) until the program sets the named event NAME
//   gone                      the dialog has closed (up to 10 s)
//   screenshot NAME           asks the test script for a screenshot of the dialog, when
//                             PEXTOR_SHOT_DIR names a folder the script watches
// and of the launcher "PEXTOR Focuser Setup" shown by another program:
//   launcher-test             press Run motor test once it is enabled; wait for the end
//   launcher-setup            press Setup... once it is enabled
//   launcher-report           print the launcher's report, each line as "launcher: LINE",
//                             once the launcher is idle
//   launcher-screenshot NAME  as screenshot, of the launcher's window
//   launcher-close            press Close; the launcher's window goes
//   launcher-options          print whether the Options part is enabled (and, once, the
//                             text under each option): at once while a dialog is open,
//                             else once the launcher is idle
// and of the installer shown without /S:
//   installer-components-screenshot NAME
//                             Next up to the components page, as screenshot NAME of it
//   installer-finish          Next through every page; on the finish page the launcher is
//                             offered ticked and the help page unticked; press Finish
// In texts, %uXXXX stands for the UTF-16 unit XXXX (hex), e.g. "values 2%u00F6 0 1 16x".
// After a failed action the rest is skipped and an open dialog is cancelled, so the
// program that shows it never waits for ever.
// Every check is reported through test_report.h.
bool RunRobot(const std::vector<std::string>& actions);

}  // namespace pextor::test
