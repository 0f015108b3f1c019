#pragma once

// The checks of the hardening client, one function per mode; failures are counted by
// tests/support/test_report.h.
namespace pextor::test {

// PEXTOR_SIM_PRESENT=0 for the first connect, unset for the second, in one object.
void RunAbsentThenPresentChecks();
// Refused and malformed calls on both halves of the dual interface and on the factory.
void RunBadCallChecks();
// The profile key made unwritable, unreadable or holding a value of the wrong type.
void RunProfileFaultChecks();
// Another process holding ASCOMProfileMutex, letting go of it, dying with it.
void RunProfileBusyChecks();
// The other process of RunProfileBusyChecks: holds the mutex, sets heldEvent, and lets go
// when releaseEvent is set (abandon: exits at once, holding it). Returns the exit code.
int RunProfileMutexHolder(const wchar_t* heldEvent, const wchar_t* releaseEvent, bool abandon);
// The controller library's own import planted in the current folder and in PATH (never
// loaded), then put next to the library (loaded from there).
void RunPlantedDependencyChecks(const wchar_t* dependencyFile);
// The controller library file loaded, called and unloaded cycles times: the handle count
// stays flat.
void RunLibraryHandleChecks(const wchar_t* library, int cycles);
// DllRegisterServer of the component file failing on a read-only key: nothing left of the
// call; then registered again.
void RunRegistrationChecks(const wchar_t* componentPath);
// count objects created, used and released; leakEvery > 0 leaks every leakEvery-th one (to
// see the check catch a leak). componentPath: PEXTOR_ASCOM.dll, for its DllCanUnloadNow.
void RunMemoryChecks(int count, const wchar_t* componentPath, int leakEvery);

}  // namespace pextor::test
