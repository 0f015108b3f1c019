#pragma once
#include <windows.h>

#include <filesystem>

// The loaded component file and its count of live objects and server locks, which decides
// when COM may unload it.
namespace pextor::component {

HMODULE ModuleHandle() noexcept;
// Full path of PEXTOR_ASCOM.dll as loaded.
std::filesystem::path ModulePath();

void LockModule() noexcept;
void UnlockModule() noexcept;

// Holds the module for its lifetime: a member of every object handed out.
class ModuleLock {
 public:
  ModuleLock() noexcept { LockModule(); }
  ~ModuleLock() { UnlockModule(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
};

}  // namespace pextor::component
