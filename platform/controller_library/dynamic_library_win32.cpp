#include <windows.h>

#include "platform/controller_library/dynamic_library.h"
#include "platform/windows/system_message.h"

namespace pextor {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path,
                                                     std::string& failure) {
  // The library comes by full path; what it imports is looked for in its own folder and the
  // system folder only, never in the client's current directory or PATH, where anyone could
  // plant a DLL of that name.
  HMODULE module = ::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    failure = win::SystemMessage(::GetLastError(), path.wstring());
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module, path));
}

DynamicLibrary::~DynamicLibrary() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

DynamicLibrary::Symbol DynamicLibrary::Find(const char* name) const {
  // void (*)() is the generic function pointer type; the caller casts to the real one.
  return reinterpret_cast<Symbol>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace pextor
