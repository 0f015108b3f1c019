// The controller library loaded and unloaded thousands of times in one process, calling an
// entry point each time, as a client that creates and releases driver objects does: the
// process's handle count after the last cycle equals that after a warm-up.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "hardening_modes.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr int kWarmUpCycles = 100;
using StatusQuery = int(WINAPI*)();

bool Cycle(const wchar_t* library) {
  const HMODULE module = ::LoadLibraryW(library);
  if (module == nullptr) return false;
  const auto status = reinterpret_cast<StatusQuery>(
      reinterpret_cast<void (*)()>(::GetProcAddress(module, "PEXTOR_Status")));
  if (status != nullptr) status();
  return ::FreeLibrary(module) && status != nullptr;
}

// The handles open in the process. Wine 8's GetProcessHandleCount answers 0; there the valid
// handle values are counted instead, up to well above a fresh handle's (the lowest free value
// is handed out, so open handles lie below it).
DWORD HandleCount() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0) return count;
  win::UniqueKernelHandle fresh(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(fresh.get()) + 1024 * sizeof(DWORD);
  fresh.reset();
  for (std::uintptr_t value = sizeof(DWORD); value <= top; value += sizeof(DWORD)) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

}  // namespace

void RunLibraryHandleChecks(const wchar_t* library, int cycles) {
  DWORD afterWarmUp = 0;
  for (int i = 1; i <= cycles; ++i) {
    if (!ok_that(Cycle(library))) return;
    if (i == kWarmUpCycles) afterWarmUp = HandleCount();
  }
  const DWORD atEnd = HandleCount();
  std::printf("handles after %d cycles: %lu, after %d: %lu\n", kWarmUpCycles,
              static_cast<unsigned long>(afterWarmUp), cycles, static_cast<unsigned long>(atEnd));
  ok_eq(atEnd, afterWarmUp);
}

}  // namespace pextor::test
