#include <dlfcn.h>

#include "platform/controller_library/dynamic_library.h"

namespace pextor {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path,
                                                     std::string& failure) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    failure = reason != nullptr ? reason : "unknown error";
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, path));
}

DynamicLibrary::~DynamicLibrary() { ::dlclose(handle_); }

// Nothing here frees libraries from a loader callback: the library goes with its owner.
void DynamicLibrary::KeepForProcess() noexcept { keptForProcess_ = true; }

DynamicLibrary::Symbol DynamicLibrary::Find(const char* name) const {
  // POSIX guarantees that an object pointer from dlsym converts to a function pointer.
  return reinterpret_cast<Symbol>(::dlsym(handle_, name));
}

}  // namespace pextor
