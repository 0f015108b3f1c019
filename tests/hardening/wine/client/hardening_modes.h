#pragma once

// The checks of the hardening client, one function per mode; failures are counted by the
// Wine client's check.h.
namespace pextor::hardening {

// PEXTOR_SIM_PRESENT=0 for the first connect, unset for the second, in one object.
void RunAbsentThenPresentChecks();
// Refused and malformed calls on both halves of the dual interface and on the factory.
void RunBadCallChecks();
// The profile key made unwritable, unreadable or holding a value of the wrong type.
void RunProfileFaultChecks();
// count objects created, used and released; leakEvery > 0 leaks every leakEvery-th one (to
// see the check catch a leak). componentPath: PEXTOR_ASCOM.dll, for its DllCanUnloadNow.
void RunMemoryChecks(int count, const wchar_t* componentPath, int leakEvery);

}  // namespace pextor::hardening
