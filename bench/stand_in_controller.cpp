/*
 * Binds the three motor commands of the controller library in the program's own folder. The
 * constructor loads the library and resolves each export, throwing at the first failure, so a
 * constructed object has all its pointers set.
 */
#include "stand_in_controller.h"

#include <string>

#include "bench_failure.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_error.h"

namespace pextor::bench {
namespace {

std::wstring LibraryNextToProgram() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A path that does not fit is cut short and reported with the buffer's size, so MAX_PATH counts
  // as failure.
  if (length == 0 || length >= MAX_PATH) throw BenchFailure("cannot find this program's path");
  std::wstring path(buffer, length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + L"PellanvordPEXTOR_DLL.dll";
}

}  // namespace

StandInController::StandInController() {
  const std::wstring path = LibraryNextToProgram();
  library_.reset(::LoadLibraryW(path.c_str()));
  if (!library_) throw win::LastWin32Error("LoadLibrary(" + win::ToUtf8(path) + ")");
  forward_ = Find("PEXTOR_FocuserForward");
  reverse_ = Find("PEXTOR_FocuserReverse");
  off_ = Find("PEXTOR_FocuserOff");
}

StandInController::Command StandInController::Find(const char* name) const {
  const FARPROC found = ::GetProcAddress(library_.get(), name);
  if (found == nullptr) throw BenchFailure(std::string("the stand-in library has no ") + name);
  // GetProcAddress carries no type, so Command must match the exports' signature and calling
  // convention.
  return reinterpret_cast<Command>(reinterpret_cast<void*>(found));
}

}  // namespace pextor::bench
