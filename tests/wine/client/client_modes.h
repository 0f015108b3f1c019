#pragma once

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

}  // namespace pextor::test
