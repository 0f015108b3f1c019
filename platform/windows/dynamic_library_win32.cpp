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

// This object is the module's owner, as dlclose's caller is on the other platforms.
DynamicLibrary::~DynamicLibrary() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

DynamicLibrary::Symbol DynamicLibrary::Find(const char* name) const {
  // void (*)() is the generic function pointer type; the caller casts to the real one.
  return reinterpret_cast<Symbol>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace pextor
