#include <windows.h>

#include <string>

#include "simulator/system_services.h"

namespace pextor::simulator {
namespace {

// The process environment itself, not the C runtime's copy taken at start-up, so a
// variable set later by the host process is seen.
bool ReadEnvironment(const wchar_t* name, std::wstring& value) {
  const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return false;
  value.resize(needed);
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), needed);
  if (length == 0 || length >= needed) return false;
  value.resize(length);
  return true;
}

}  // namespace

bool ControllerPresent() {
  std::wstring value;
  return !ReadEnvironment(L"PEXTOR_SIM_PRESENT", value) || value != L"0";
}

std::FILE* OpenLogFromEnvironment() {
  std::wstring path;
  if (!ReadEnvironment(L"PEXTOR_SIM_LOG", path) || path.empty()) return nullptr;
  // Binary: lines end in '\n' on every platform, so one reader serves all logs.
  return ::_wfopen(path.c_str(), L"ab");
}

}  // namespace pextor::simulator

#ifdef __GLIBCXX__
namespace __gnu_cxx {
void __freeres() noexcept;  // libstdc++'s: frees its emergency exception pool
}
#endif

// The statically linked C++ runtime allocates an emergency exception pool when the library
// is loaded and never frees it. A client that creates and releases driver objects loads and
// unloads the library each time, so the pool is freed at every unload (not at process exit,
// when reserved is set and the memory goes anyway).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
#ifdef __GLIBCXX__
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
#else
  (void)reason;
  (void)reserved;
#endif
  return TRUE;
}
