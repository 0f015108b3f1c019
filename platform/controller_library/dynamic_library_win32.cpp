#include <windows.h>

#include "platform/controller_library/dynamic_library.h"
#include "platform/windows/system_message.h"

namespace pextor {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path,
                                                     std::string& failure) {
  // With a full path, the altered search order resolves the library's own imports from its
  // folder; neither the current directory nor PATH is asked for the library itself.
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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
