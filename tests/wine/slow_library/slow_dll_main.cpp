// PextorSlowDllMain.dll: a library whose DllMain takes 800 ms when it is loaded, holding the
// process's loader lock all that time, as some device or overlay libraries do. It sets the
// named event "PextorSlowDllMainBegun" (when the loading program made it) as it begins.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(instance);
    if (const HANDLE begun = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"PextorSlowDllMainBegun")) {
      ::SetEvent(begun);
      ::CloseHandle(begun);
    }
    ::Sleep(800);
  }
  return TRUE;
}
