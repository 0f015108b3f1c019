// The controller library is the process's: two objects, the first connects and is released,
// the second moves. The library stays loaded in between with its connection open, is opened
// once, and goes only when the component itself is unloaded.
#include "client_modes.h"

#include "check.h"
#include "com_support.h"

namespace pextor::wine_client {

namespace {

constexpr wchar_t kLibrary[] = L"PellanvordPEXTOR_DLL.dll";
// The stand-in's status: bit 16 is set while the controller is open.
constexpr int kOpenBit = 0x10000;
using StatusEntry = int(WINAPI*)();

int LibraryStatus() {
  const HMODULE library = ::GetModuleHandleW(kLibrary);
  if (!CHECK(library != nullptr)) return 0;
  const auto status = reinterpret_cast<StatusEntry>(
      reinterpret_cast<void*>(::GetProcAddress(library, "PEXTOR_FocuserStatus")));
  return CHECK(status != nullptr) ? status() : 0;
}

}  // namespace

void RunSharedLibraryChecks() {
  {
    const Apartment apartment;
    CHECK_HR(S_OK, apartment.Result());
    {
      ComPtr<IDispatch> first;
      CHECK_HR(S_OK, CreateFocuser(IID_IDispatch, &first));
      if (!first) return;
      CHECK_HR(S_OK,
               CallByName(*first.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    }
    CHECK((LibraryStatus() & kOpenBit) != 0);

    ComPtr<IDispatch> second;
    CHECK_HR(S_OK, CreateFocuser(IID_IDispatch, &second));
    if (!second) return;
    CHECK_HR(S_OK, CallByName(*second.Get(), L"Move", DISPATCH_METHOD, {Int32Argument(100)}).hr);
    CHECK_HR(S_OK,
             CallByName(*second.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
    second.Reset();
    ::CoFreeUnusedLibrariesEx(0, 0);
    CHECK(::GetModuleHandleW(L"PEXTOR_ASCOM.dll") == nullptr);
  }
  CHECK(::GetModuleHandleW(kLibrary) == nullptr);
}

}  // namespace pextor::wine_client
