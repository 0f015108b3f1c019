#pragma once

// The checks of the test client, one function per mode; failures are counted by check.h.
namespace pextor::wine_client {

void RunDispatchChecks();
// componentPath: PEXTOR_ASCOM.dll as registered, loaded to call its DllCanUnloadNow.
void RunUnloadChecks(const wchar_t* componentPath);
void RunApartmentChecks();
void RunInterfaceV3Checks();

}  // namespace pextor::wine_client
