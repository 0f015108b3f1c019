// A C++ COM client of PEXTOR.Focuser for the hardening tests under Wine:
//   hardening_client absent-then-present | bad-calls | profile-faults | profile-busy
//   hardening_client planted-dependency <the library's own dependency>
//   hardening_client registration <PEXTOR_ASCOM.dll>
//   hardening_client library-handles <controller library> <cycles>
//   hardening_client hold-profile-mutex <held event> <release event> [abandon]
//   hardening_client memory <count> <PEXTOR_ASCOM.dll> [<leak every>]
// Exit code: 0 when every check passed, 1 when one failed, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "hardening_modes.h"
#include "tests/support/test_report.h"

int wmain(int argc, wchar_t** argv) {
  namespace ph = pextor::test;
  const std::wstring mode = argc >= 2 ? argv[1] : L"";
  if (argc == 2 && mode == L"absent-then-present") {
    ph::RunAbsentThenPresentChecks();
  } else if (argc == 2 && mode == L"bad-calls") {
    ph::RunBadCallChecks();
  } else if (argc == 2 && mode == L"profile-faults") {
    ph::RunProfileFaultChecks();
  } else if (argc == 2 && mode == L"profile-busy") {
    ph::RunProfileBusyChecks();
  } else if (argc == 3 && mode == L"planted-dependency") {
    ph::RunPlantedDependencyChecks(argv[2]);
  } else if (argc == 3 && mode == L"registration") {
    ph::RunRegistrationChecks(argv[2]);
  } else if (argc == 4 && mode == L"library-handles") {
    ph::RunLibraryHandleChecks(argv[2], std::wcstol(argv[3], nullptr, 10));
  } else if ((argc == 4 || argc == 5) && mode == L"hold-profile-mutex") {
    return ph::RunProfileMutexHolder(argv[2], argv[3], argc == 5);
  } else if ((argc == 4 || argc == 5) && mode == L"memory") {
    ph::RunMemoryChecks(std::wcstol(argv[2], nullptr, 10), argv[3],
                        argc == 5 ? std::wcstol(argv[4], nullptr, 10) : 0);
  } else {
    std::printf(
        "usage: hardening_client absent-then-present | bad-calls | profile-faults | profile-busy\n"
        "       hardening_client planted-dependency <the library's own dependency>\n"
        "       hardening_client registration <PEXTOR_ASCOM.dll>\n"
        "       hardening_client library-handles <controller library> <cycles>\n"
        "       hardening_client hold-profile-mutex <held event> <release event> [abandon]\n"
        "       hardening_client memory <count> <PEXTOR_ASCOM.dll> [<leak every>]\n");
    return 2;
  }
  return ph::Summary("hardening_client");
}
