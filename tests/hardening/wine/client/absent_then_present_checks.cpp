// The controller absent at the first connect and present at the next, in one object: the
// stand-in reads PEXTOR_SIM_PRESENT at each open, so the process's own environment decides.
#include <cstdio>

#include "hardening_modes.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

bool Linked(IDispatch& focuser) {
  Variant link;
  ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYGET, {}, &link).hr);
  return (*link).vt == VT_BOOL && (*link).boolVal == VARIANT_TRUE;
}

}  // namespace

void RunAbsentThenPresentChecks() {
  WithFocuser([&](IDispatch& focuser) {
    std::printf("connect with the controller absent\n");
    ok_that(::SetEnvironmentVariableW(L"PEXTOR_SIM_PRESENT", L"0"));
    const Outcome absent = CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)});
    ok_hr(DISP_E_EXCEPTION, absent.hr);
    ok_hr(static_cast<HRESULT>(0x80040401), absent.scode);
    ok_eq(absent.description, L"Property Let Link The PEXTOR is not connected.");
    ok_that(!Linked(focuser));

    std::printf("connect again with the controller present\n");
    ok_that(::SetEnvironmentVariableW(L"PEXTOR_SIM_PRESENT", nullptr));
    ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    ok_that(Linked(focuser));
    ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
    ok_that(!Linked(focuser));
  });
}

}  // namespace pextor::test
