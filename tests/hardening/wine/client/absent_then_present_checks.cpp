// The controller absent at the first connect and present at the next, in one object: the
// stand-in reads PEXTOR_SIM_PRESENT at each open, so the process's own environment decides.
#include <cstdio>

#include "check.h"
#include "com_support.h"
#include "hardening_modes.h"
#include "late_bound_call.h"
#include "variants.h"

namespace pextor::hardening {

namespace {

bool Linked(IDispatch& focuser) {
  wine_client::Variant link;
  CHECK_HR(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYGET, {}, &link).hr);
  return (*link).vt == VT_BOOL && (*link).boolVal == VARIANT_TRUE;
}

}  // namespace

void RunAbsentThenPresentChecks() {
  const wine_client::Apartment apartment;
  wine_client::ComPtr<IDispatch> focuser;
  CHECK_HR(S_OK, wine_client::CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;

  std::printf("connect with the controller absent\n");
  CHECK(::SetEnvironmentVariableW(L"PEXTOR_SIM_PRESENT", L"0"));
  const Outcome absent = CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {Boolean(true)});
  CHECK_HR(DISP_E_EXCEPTION, absent.hr);
  CHECK_HR(static_cast<HRESULT>(0x80040401), absent.scode);
  CHECK(absent.description == L"Property Let Link The PEXTOR is not connected.");
  CHECK(!Linked(*focuser.Get()));

  std::printf("connect again with the controller present\n");
  CHECK(::SetEnvironmentVariableW(L"PEXTOR_SIM_PRESENT", nullptr));
  CHECK_HR(S_OK, CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {Boolean(true)}).hr);
  CHECK(Linked(*focuser.Get()));
  CHECK_HR(S_OK, CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {Boolean(false)}).hr);
  CHECK(!Linked(*focuser.Get()));
}

}  // namespace pextor::hardening
