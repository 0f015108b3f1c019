// A C++ COM client of PEXTOR.Focuser for the Wine tests:
//   com_client dispatch | unload <PEXTOR_ASCOM.dll> | apartments | interface3 | interface4
//              | shared-library
//              | speed-round-trip | setup-reentered <showings> | thread-exit <threads>
//              | busy-client timer|message|long-message
//              | connect-during-move Link|Connected moving|second | shared-connection
//              | disconnect-led-unusable missing|text|dword
//              | process-exit main-returns|exit-process | stop-hazard loader-lock|calls-to-window
// speed-round-trip, setup-reentered and thread-exit open the setup dialog: run them with
// setup_dialog_robot playing the user.
// Exit code: 0 when every check passed, 1 when one failed, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "client_modes.h"
#include "tests/support/test_report.h"

int wmain(int argc, wchar_t** argv) {
  namespace wc = pextor::test;
  const std::wstring mode = argc >= 2 ? argv[1] : L"";
  const int count = argc == 3 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 0;
  if (argc == 2 && mode == L"dispatch") {
    wc::RunDispatchChecks();
  } else if (argc == 3 && mode == L"unload") {
    wc::RunUnloadChecks(argv[2]);
  } else if (argc == 2 && mode == L"apartments") {
    wc::RunApartmentChecks();
  } else if (argc == 2 && mode == L"interface3") {
    wc::RunInterfaceV3Checks();
  } else if (argc == 2 && mode == L"interface4") {
    wc::RunInterfaceV4Checks();
  } else if (argc == 2 && mode == L"shared-library") {
    wc::RunSharedLibraryChecks();
  } else if (argc == 2 && mode == L"speed-round-trip") {
    wc::RunSpeedRoundTripChecks();
  } else if (count > 0 && mode == L"setup-reentered") {
    wc::RunSetupReentryChecks(count);
  } else if (count > 0 && mode == L"thread-exit") {
    wc::RunThreadExitChecks(count);
  } else if (argc == 3 && mode == L"busy-client" && wc::RunBusyClientChecks(argv[2])) {
  } else if (argc >= 2 && argc <= 4 &&
             wc::RunConnectionChecks(mode, argc > 2 ? argv[2] : L"", argc > 3 ? argv[3] : L"")) {
  } else if (argc == 3 && mode == L"process-exit" && wc::RunProcessExitChecks(argv[2])) {
  } else if (argc == 3 && mode == L"stop-hazard" && wc::RunStopHazardChecks(argv[2])) {
  } else {
    std::printf(
        "usage: com_client dispatch | unload <PEXTOR_ASCOM.dll> | apartments | interface3\n"
        "                  | interface4 | shared-library\n"
        "                  | speed-round-trip | setup-reentered <showings> | thread-exit "
        "<threads>\n"
        "                  | busy-client timer|message|long-message\n"
        "                  | connect-during-move Link|Connected moving|second\n"
        "                  | shared-connection | disconnect-led-unusable missing|text|dword\n"
        "                  | process-exit main-returns|exit-process\n"
        "                  | stop-hazard loader-lock|calls-to-window\n");
    return 2;
  }
  return wc::Summary("com_client");
}
