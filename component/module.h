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

// Counts the Focuser objects of the process while it lives: a member of each. The last one to
// go waits, serving messages, for an asynchronous move still running (MotorGate::
// WaitForRunAtLastRelease), so that a program's last Move runs to its end and the motor is
// off before the program can end; DllCanUnloadNow does the same when no object is left.
class FocuserCount {
 public:
  FocuserCount() noexcept;
  ~FocuserCount();
  FocuserCount(const FocuserCount&) = delete;
  FocuserCount& operator=(const FocuserCount&) = delete;
};

}  // namespace pextor::component
