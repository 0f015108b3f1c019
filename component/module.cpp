#include "module.h"

#include <atomic>
#include <string>

#include "class_factory.h"
#include "driver/motor_gate.h"
#include "pextor_h.h"
#include "process_controller.h"
#include "process_log.h"

namespace pextor::component {

namespace {
HMODULE g_module = nullptr;
std::atomic<long> g_locks{0};
std::atomic<long> g_focusers{0};

// The process's last reference to the driver is going: let a running move end first.
void WaitForTheRunningMove() noexcept {
  try {
    pextor::MotorGate::OfProcess().WaitForRunAtLastRelease();
  } catch (...) {
    // The wait itself failed: the stop still ends the move on its own thread, unless the
    // program ends first (the user guide says so).
  }
}
}  // namespace

HMODULE ModuleHandle() noexcept { return g_module; }

std::filesystem::path ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void LockModule() noexcept { ++g_locks; }
void UnlockModule() noexcept { --g_locks; }

FocuserCount::FocuserCount() noexcept { ++g_focusers; }
FocuserCount::~FocuserCount() {
  if (--g_focusers == 0) WaitForTheRunningMove();
}

}  // namespace pextor::component

namespace pc = pextor::component;

#ifdef __GLIBCXX__
namespace __gnu_cxx {
void __freeres() noexcept;  // libstdc++'s: frees its emergency exception pool
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    pc::g_module = instance;
    ::DisableThreadLibraryCalls(instance);
  }
  // reserved is null when the component is unloaded (COM frees it once DllCanUnloadNow said
  // S_OK, so no object and no armed motor's stop is left, and the stop thread has ended: it
  // holds the component until it ends) and set at process exit, when the system ends
  // everything. Nothing here waits for a thread or frees a library.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // The last run of the motor, long ended (nothing is armed), and the binding's memory only:
    // the controller library it loaded is pinned for the life of the process
    // (platform/windows/dynamic_library_win32.cpp says why).
    pextor::MotorGate::OfProcess().Forget();
    pc::FreeProcessController();
    pc::FreeProcessDiagnosticLog();
#ifdef __GLIBCXX__
    // The statically linked C++ runtime never frees that pool itself; a client that lets
    // COM unload and load the component again would lose it at every unload.
    __gnu_cxx::__freeres();
#endif
  }
  // At process exit the other threads were ended wherever they stood, the log's writer and
  // the motor's stop among them: what the log still holds is written, and a motor left
  // running is said, with nothing that waits or allocates.
  if (reason == DLL_PROCESS_DETACH && reserved != nullptr) pc::EndProcessDiagnosticLogAtExit();
  return TRUE;
}

// Asked by COM (CoFreeUnusedLibraries, and under Wine CoUninitialize) outside the loader lock,
// so a move still running with no object left may be waited for here.
STDAPI DllCanUnloadNow() {
  if (pc::g_focusers == 0) pc::WaitForTheRunningMove();
  return pc::g_locks == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_Focuser)) return CLASS_E_CLASSNOTAVAILABLE;
  return pc::FocuserClassFactory().QueryInterface(iid, object);
}
