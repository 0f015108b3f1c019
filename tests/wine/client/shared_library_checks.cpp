// The controller library is the process's: two objects, the first connects and is released,
// the second moves. The library stays loaded in between with its connection open, is opened
// once, and goes only when the component itself is unloaded.
#include "client_modes.h"

#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr wchar_t kLibrary[] = L"PellanvordPEXTOR_DLL.dll";
// The stand-in's status: bit 16 is set while the controller is open.
constexpr int kOpenBit = 0x10000;
using StatusEntry = int(WINAPI*)();

int LibraryStatus() {
  const HMODULE library = ::GetModuleHandleW(kLibrary);
  if (!ok_that(library != nullptr)) return 0;
  const auto status = reinterpret_cast<StatusEntry>(
      reinterpret_cast<void*>(::GetProcAddress(library, "PEXTOR_FocuserStatus")));
  return ok_that(status != nullptr) ? status() : 0;
}

}  // namespace

void RunSharedLibraryChecks() {
  {
    const Apartment apartment;
    ok_hr(S_OK, apartment.Result());
    {
      ComPtr<IDispatch> first;
      ok_hr(S_OK, CreateFocuser(IID_IDispatch, &first));
      if (!first) return;
      ok_hr(S_OK, CallByName(*first.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    }
    ok_that((LibraryStatus() & kOpenBit) != 0);

    ComPtr<IDispatch> second;
    ok_hr(S_OK, CreateFocuser(IID_IDispatch, &second));
    if (!second) return;
    ok_hr(S_OK, CallByName(*second.Get(), L"Move", DISPATCH_METHOD, {Int32Argument(100)}).hr);
    ok_hr(S_OK, CallByName(*second.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
    second.Reset();
    ::CoFreeUnusedLibrariesEx(0, 0);
    ok_eq(::GetModuleHandleW(L"PEXTOR_ASCOM.dll"), nullptr);
  }
  ok_eq(::GetModuleHandleW(kLibrary), nullptr);
}

}  // namespace pextor::test
