#include <windows.h>

#include "platform/controller_library/dynamic_library.h"
#include "platform/windows/system_message.h"
#include "platform/windows/unique_handles.h"

namespace pextor {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path,
                                                     std::string& failure) {
  // The library comes by full path; what it imports is looked for in its own folder and the
  // system folder only, never in the client's current directory or PATH, where anyone could
  // plant a DLL of that name.
  win::UniqueModule module(::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!module) {
    failure = win::SystemMessage(::GetLastError(), path.wstring());
    return nullptr;
  }
  // Owned by the new object only once it exists: making it can throw.
  std::unique_ptr<DynamicLibrary> loaded(new DynamicLibrary(module.get(), path));
  module.release();
  return loaded;
}

// This object is the module's owner, as dlclose's caller is on the other platforms, until
// the library is kept for the process.
DynamicLibrary::~DynamicLibrary() {
  if (!keptForProcess_) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

// The kept library's owner, the process's controller binding, is freed when the component is
// unloaded, that is from the component's DllMain (DLL_PROCESS_DETACH), and FreeLibrary must
// not be called there: it runs the library's own detach code, and its dependencies', under
// the loader lock, in the middle of another library's unload. So the library is pinned (the
// system unloads it at process exit only, with the process's other libraries) and its
// reference is never given back (which keeps it loaded even should the pin fail). That is
// sound because the library holds the controller's state (its open connection) and nothing of
// the component's: a component loaded again in the same process finds the library as the last
// one left it, as a component that was never unloaded does. What it costs: one small library
// mapped until the process ends, its file in use until then.
void DynamicLibrary::KeepForProcess() noexcept {
  HMODULE pinned = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       static_cast<LPCWSTR>(handle_), &pinned);
  keptForProcess_ = true;
}

DynamicLibrary::Symbol DynamicLibrary::Find(const char* name) const {
  // void (*)() is the generic function pointer type; the caller casts to the real one.
  return reinterpret_cast<Symbol>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace pextor
