// The module count behind DllCanUnloadNow: objects and factory locks keep the component
// loaded, and after thousands of objects have come and gone nothing is left holding it.
#include "client_modes.h"

#include <cstdint>
#include <vector>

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
  }
  component.reset();
}

}  // namespace pextor::test
