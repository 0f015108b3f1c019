// The module count behind DllCanUnloadNow: objects, factory locks and an armed motor's stop
// keep the component loaded, and after thousands of objects have come and gone nothing is
// left holding it.
#include "client_modes.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/unique_handles.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr int kHeldObjects = 1000;
constexpr int kPassingObjects = 2000;

using CanUnloadNow = HRESULT(WINAPI*)();

double SecondsSince(std::int64_t startMicroseconds) {
  return static_cast<double>(simulator::MonotonicMicroseconds() - startMicroseconds) / 1e6;
}

void CheckObjectsHoldModule(CanUnloadNow canUnloadNow) {
  const std::int64_t start = simulator::MonotonicMicroseconds();
  {
    std::vector<ComPtr<IDispatch>> held(kHeldObjects);
    int created = 0;
    for (auto& object : held) created += SUCCEEDED(CreateFocuser(IID_IDispatch, &object));
    ok_eq(created, kHeldObjects);
    ok_hr(S_FALSE, canUnloadNow());
    held.resize(1);
    ok_hr(S_FALSE, canUnloadNow());
  }
  ok_hr(S_OK, canUnloadNow());

  int created = 0;
  for (int i = 0; i < kPassingObjects; ++i) {
    ComPtr<IDispatch> object;
    created += SUCCEEDED(CreateFocuser(IID_IDispatch, &object));
  }
  ok_eq(created, kPassingObjects);
  ok_hr(S_OK, canUnloadNow());
  std::printf("%d objects created and released in %.2f s\n", kHeldObjects + kPassingObjects,
              SecondsSince(start));
}

void CheckFactoryHoldsModule(CanUnloadNow canUnloadNow) {
  ComPtr<IClassFactory> factory;
  ok_hr(S_OK, FocuserClassObject(IID_IClassFactory, &factory));
  if (!factory) return;
  ok_hr(S_FALSE, canUnloadNow());
  ok_hr(S_OK, factory->LockServer(TRUE));
  ComPtr<IClassFactory> second = factory;
  factory.Reset();
  ok_hr(S_FALSE, canUnloadNow());
  ok_hr(S_OK, second->LockServer(FALSE));
  ok_hr(S_FALSE, canUnloadNow());
  second.Reset();
  ok_hr(S_OK, canUnloadNow());
}

// The option "AsynchronousMove" set to 1 in the driver's profile (the 32-bit view) while
// alive; the other cases of the prefix find it gone.
class AsynchronousMoves {
 public:
  AsynchronousMoves() {
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProfileKey, 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, key_.put(), nullptr);
    static constexpr wchar_t kOne[] = L"1";
    ok_that(::RegSetValueExW(key_.get(), kOption, 0, REG_SZ, reinterpret_cast<const BYTE*>(kOne),
                             sizeof(kOne)) == ERROR_SUCCESS);
  }
  ~AsynchronousMoves() { ::RegDeleteValueW(key_.get(), kOption); }
  AsynchronousMoves(const AsynchronousMoves&) = delete;
  AsynchronousMoves& operator=(const AsynchronousMoves&) = delete;

 private:
  static constexpr wchar_t kProfileKey[] = L"SOFTWARE\\ASCOM\\Focuser Drivers\\PEXTOR.Focuser";
  static constexpr wchar_t kOption[] = L"AsynchronousMove";
  win::UniqueKey key_;
};

// An asynchronous move whose object, the process's last, is released at once: the release
// waits for the stop (the stand-in's log shows when), and the component may unload only once
// the stop has let go of it.
void CheckLastReleaseWaitsForTheStop(CanUnloadNow canUnloadNow) {
  constexpr std::int32_t kMoveMs = 300;
  const AsynchronousMoves asynchronous;
  std::int64_t movedAt = 0;
  {
    ComPtr<IDispatch> focuser;
    ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
    if (!focuser) return;
    ok_hr(S_OK, CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    movedAt = simulator::MonotonicMicroseconds();
    ok_hr(S_OK, CallByName(*focuser.Get(), L"Move", DISPATCH_METHOD, {Int32Argument(kMoveMs)}).hr);
    const std::int64_t returnedAfter = simulator::MonotonicMicroseconds() - movedAt;
    ok(returnedAfter < kMoveMs * 1000, "the asynchronous Move returned while the motor runs");
  }
  const std::int64_t releasedAfter = simulator::MonotonicMicroseconds() - movedAt;
  ok(releasedAfter >= kMoveMs * 1000, "the last release returned " + std::to_string(releasedAfter) +
                                          " us after the Move, not " + "after its stop");
  HRESULT answer = canUnloadNow();
  for (int i = 0; i < 500 && answer == S_FALSE; ++i) {
    ::Sleep(10);
    answer = canUnloadNow();
  }
  ok_hr(S_OK, answer);
}

}  // namespace

void RunUnloadChecks(const wchar_t* componentPath) {
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  // The same module COM loads through the registration, so its count is the one asked.
  win::UniqueModule component(::LoadLibraryW(componentPath));
  if (!ok_that(component)) return;
  const auto canUnloadNow = reinterpret_cast<CanUnloadNow>(
      reinterpret_cast<void*>(::GetProcAddress(component.get(), "DllCanUnloadNow")));
  if (ok_that(canUnloadNow != nullptr)) {
    ok_hr(S_OK, canUnloadNow());
    CheckObjectsHoldModule(canUnloadNow);
    CheckFactoryHoldsModule(canUnloadNow);
    CheckLastReleaseWaitsForTheStop(canUnloadNow);
  }
  component.reset();
}

}  // namespace pextor::test
