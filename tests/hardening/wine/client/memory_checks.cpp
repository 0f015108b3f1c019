// Thousands of objects created, used and released in one process: its private bytes
// stay flat after a warm-up, and nothing holds the component loaded at the end.
#include <windows.h>

#include <cstdio>
#include <string>

#include "hardening_modes.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

using CanUnloadNow = HRESULT(WINAPI*)();

constexpr int kWarmUpObjects = 1000;
// Generous against the measured noise (none: private memory grows in whole heap segments),
// yet a leak of some 30 bytes an object exceeds it over 6000 objects. (Each object costs Wine
// some 3 ms of server calls, so 20000 took over 3 minutes on a loaded two-core machine.)
constexpr SIZE_T kAllowedGrowthBytes = 192 * 1024;

// The committed private memory of the process, counted region by region: the definition of
// the "private bytes" counter, which Wine's GetProcessMemoryInfo leaves at 0.
SIZE_T PrivateBytes() {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
  }
  return total;
}

// What clients do with an object: every one fails a member (whose error info and EXCEPINFO
// texts must be freed) and reads a fixed value; every kLoadEvery-th also calls the
// controller library (Halt; the process keeps it loaded from the first call on), every
// kSessionEvery-th connects, moves by 0 and disconnects, reading the settings. Returns false
// on a failed step.
constexpr int kLoadEvery = 4;
constexpr int kSessionEvery = 20;

bool UseOne(IDispatch& focuser, int serial) {
  Variant position;
  Variant maxStep;
  bool used = CallByName(focuser, L"Position", DISPATCH_PROPERTYGET, {}, &position).hr ==
                  DISP_E_EXCEPTION &&
              SUCCEEDED(CallByName(focuser, L"MaxStep", DISPATCH_PROPERTYGET, {}, &maxStep).hr);
  if (used && serial % kLoadEvery == 0) {
    used = SUCCEEDED(CallByName(focuser, L"Halt", DISPATCH_METHOD, {}).hr);
  }
  if (used && serial % kSessionEvery == 0) {
    used = SUCCEEDED(CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr) &&
           SUCCEEDED(CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(0)}).hr) &&
           SUCCEEDED(CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
  }
  return used;
}

// Creates, uses and releases count objects (leaking every leakEvery-th); the failures.
int Cycle(int count, int leakEvery) {
  int failures = 0;
  for (int i = 1; i <= count; ++i) {
    ComPtr<IDispatch> focuser;
    if (FAILED(CreateFocuser(IID_IDispatch, &focuser)) || !UseOne(*focuser.Get(), i)) {
      ++failures;
    }
    if (leakEvery > 0 && i % leakEvery == 0) focuser.Detach();
  }
  return failures;
}

}  // namespace

void RunMemoryChecks(int count, const wchar_t* componentPath, int leakEvery) {
  const Apartment apartment;
  // The module COM loads through the registration, so its count is the one asked.
  win::UniqueModule component(::LoadLibraryW(componentPath));
  if (!ok_that(component)) return;
  const auto canUnloadNow = reinterpret_cast<CanUnloadNow>(
      reinterpret_cast<void*>(::GetProcAddress(component.get(), "DllCanUnloadNow")));
  if (ok_that(canUnloadNow != nullptr)) {
    ok_eq(Cycle(kWarmUpObjects, 0), 0);
    const SIZE_T warm = PrivateBytes();
    const DWORD start = ::GetTickCount();
    ok_eq(Cycle(count, leakEvery), 0);
    const DWORD elapsed = ::GetTickCount() - start;
    const SIZE_T end = PrivateBytes();
    const double growth = static_cast<double>(end) - static_cast<double>(warm);
    std::printf(
        "private bytes %lu after %d warm-up objects, %lu after %d more (%+.0f bytes, "
        "%+.1f a object; %.1f s)\n",
        static_cast<unsigned long>(warm), kWarmUpObjects, static_cast<unsigned long>(end), count,
        growth, growth / count, elapsed / 1000.0);
    ok(growth <= static_cast<double>(kAllowedGrowthBytes),
       "private bytes grew by more than " + std::to_string(kAllowedGrowthBytes));
    // Leaked objects still hold the module.
    ok_hr(leakEvery > 0 ? S_FALSE : S_OK, canUnloadNow());
  }
  component.reset();
}

}  // namespace pextor::test
