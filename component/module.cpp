#include "module.h"

#include <atomic>
#include <string>

#include "class_factory.h"
#include "pextor_h.h"

namespace pextor::component {

namespace {
HMODULE g_module = nullptr;
std::atomic<long> g_locks{0};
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

}  // namespace pextor::component

namespace pc = pextor::component;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    pc::g_module = instance;
    ::DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() { return pc::g_locks == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_Focuser)) return CLASS_E_CLASSNOTAVAILABLE;
  return pc::FocuserClassFactory().QueryInterface(iid, object);
}
