// A C++ COM client of PEXTOR.Focuser for the Wine tests:
//   com_client dispatch | unload <PEXTOR_ASCOM.dll> | apartments | interface3
// Exit code: the number of failed checks (2 for a wrong command line).
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "check.h"
#include "client_modes.h"

int wmain(int argc, wchar_t** argv) {
  namespace wc = pextor::wine_client;
  if (argc == 2 && std::wcscmp(argv[1], L"dispatch") == 0) {
    wc::RunDispatchChecks();
  } else if (argc == 3 && std::wcscmp(argv[1], L"unload") == 0) {
    wc::RunUnloadChecks(argv[2]);
  } else if (argc == 2 && std::wcscmp(argv[1], L"apartments") == 0) {
    wc::RunApartmentChecks();
  } else if (argc == 2 && std::wcscmp(argv[1], L"interface3") == 0) {
    wc::RunInterfaceV3Checks();
  } else {
    std::printf(
        "usage: com_client dispatch | unload <PEXTOR_ASCOM.dll> | apartments | interface3\n");
    return 2;
  }
  std::printf("%d failed checks\n", wc::FailureCount());
  return wc::FailureCount();
}
