#include <windows.h>

#include <cwchar>

#include "simulator/system_services.h"

namespace pextor::simulator {
namespace {

// Environment values up to this many characters are read; the log's path is the longest.
constexpr DWORD kValueCapacity = 4096;

// The process environment itself, not the C runtime's copy taken at start-up, so a
// variable set later by the host process is seen. Into a fixed buffer: the library uses
// nothing of the C++ runtime that could throw, so it links no unwinder.
bool ReadEnvironment(const wchar_t* name, wchar_t (&value)[kValueCapacity]) {
  const DWORD length = ::GetEnvironmentVariableW(name, value, kValueCapacity);
  return length > 0 && length < kValueCapacity;
}

}  // namespace

bool ControllerPresent() {
  wchar_t value[kValueCapacity];
  return !ReadEnvironment(L"PEXTOR_SIM_PRESENT", value) || std::wcscmp(value, L"0") != 0;
}

std::FILE* OpenLogFromEnvironment() {
  wchar_t path[kValueCapacity];
  if (!ReadEnvironment(L"PEXTOR_SIM_LOG", path)) return nullptr;
  // Binary: lines end in '\n' on every platform, so one reader serves all logs.
  return ::_wfopen(path, L"ab");
}

}  // namespace pextor::simulator
