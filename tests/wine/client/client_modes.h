#pragma once
#include <string>

// The checks of the test client, one function per mode; failures are counted by
// tests/support/test_report.h.
namespace pextor::test {

void RunDispatchChecks();
// componentPath: PEXTOR_ASCOM.dll as registered, loaded to call its DllCanUnloadNow.
void RunUnloadChecks(const wchar_t* componentPath);
void RunApartmentChecks();
void RunInterfaceV3Checks();
void RunInterfaceV4Checks();
void RunSharedLibraryChecks();
// With the robot: each showing is closed only after the second apartment's calls.
void RunSetupReentryChecks(int showings);
// With the robot checking the stored Speed in the dialog and pressing OK.
void RunSpeedRoundTripChecks();
// With the robot closing each thread's dialog.
void RunThreadExitChecks(int threads);
// A client busy with its own work while Move waits: "timer", "message" or "long-message";
// false for another name.
bool RunBusyClientChecks(const std::wstring& name);
// The connection: "connect-during-move Link|Connected moving|second", "shared-connection",
// "disconnect-led-unusable missing|text|dword"; false for another mode or arguments.
bool RunConnectionChecks(const std::wstring& mode, const std::wstring& first,
                         const std::wstring& second);
// The process ended while a thread waits in Move: "main-returns" or "exit-process"; false
// for another name.
bool RunProcessExitChecks(const std::wstring& how);

// The stop against the rest of the process: "loader-lock" (another thread's long DllMain
// during the first move after every object was released), "calls-to-window" (the stand-in
// in its window mode, the client busy, then Halt); false for another name.
bool RunStopHazardChecks(const std::wstring& name);

}  // namespace pextor::test
