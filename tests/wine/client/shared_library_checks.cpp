// The controller library is the process's: two objects, the first connects and is released,
// the second moves. The library stays loaded in between with its connection open, and is
// opened once. The component goes once the last object is released and its motor's stop
// thread has ended; the library stays, pinned for the life of the process, and a component
// loaded again binds to that same library.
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

// Whether COM unloads the component once nothing of it is used, within a few seconds: the
// stop thread of the last move holds it until that thread has ended, which is soon after the
// move, not necessarily before the client's next call.
bool ComponentUnloads() {
  for (int i = 0; i < 500; ++i) {
    ::CoFreeUnusedLibrariesEx(0, 0);
    if (::GetModuleHandleW(L"PEXTOR_ASCOM.dll") == nullptr) return true;
    ::Sleep(10);
  }
  return false;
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
    ok_that(ComponentUnloads());
    const HMODULE library = ::GetModuleHandleW(kLibrary);
    ok_that(library != nullptr);

    ComPtr<IDispatch> third;
    ok_hr(S_OK, CreateFocuser(IID_IDispatch, &third));
    if (!third) return;
    ok_hr(S_OK, CallByName(*third.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    ok_hr(S_OK, CallByName(*third.Get(), L"Move", DISPATCH_METHOD, {Int32Argument(50)}).hr);
    ok_hr(S_OK, CallByName(*third.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
    third.Reset();
    ok_that(ComponentUnloads());
    ok_that(::GetModuleHandleW(kLibrary) == library);
  }
  ok_that(::GetModuleHandleW(kLibrary) != nullptr);
}

}  // namespace pextor::test
