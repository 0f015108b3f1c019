// What a late-bound client sees of failing and refused calls, and the early-bound half of
// the dual interface.
#include "client_modes.h"

#include <string>

#include "pextor_h.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

// Expected both in the bstrSource of late-bound failures and in the error info of the early-bound
// one.
const std::wstring kSource = L"ASCOM Focuser Driver for Pellanvord PEXTOR";

// The settings are absent in this run, so Link fails on reading "LEDEnabled".
void CheckFailuresReachExcepInfo(IDispatch& focuser) {
  struct Case {
    const wchar_t* member;
    WORD flags;
    HRESULT scode;
    const wchar_t* description;
  };
  // The casts are needed because these codes are above the largest positive HRESULT. 0x800A000D is
  // run-time error 13, type mismatch, in the form automation gives it: facility 0x0A, code 0x0D.
  const Case cases[] = {
      {L"Position", DISPATCH_PROPERTYGET, static_cast<HRESULT>(0x80040400),
       L"Property Get Position is not implemented in this driver."},
      {L"StepSize", DISPATCH_PROPERTYGET, static_cast<HRESULT>(0x80040400),
       L"Property Get StepSize is not implemented in this driver."},
      {L"Temperature", DISPATCH_PROPERTYGET, static_cast<HRESULT>(0x80040400),
       L"Property Get Temperature is not implemented in this driver."},
      {L"TempComp", DISPATCH_PROPERTYPUT, static_cast<HRESULT>(0x80040400),
       L"Property Let TempComp is not implemented in this driver."},
      {L"Link", DISPATCH_PROPERTYPUT, static_cast<HRESULT>(0x800A000D),
       L"Type mismatch: the setting \"LEDEnabled\" is not stored. Open the driver's setup dialog "
       L"and press OK."},
  };
  for (const Case& c : cases) {
    const Context context("failing member " + Show(c.member));
    ExceptionInfo info;
    Variant result;
    std::vector<VARIANT> arguments;
    // A property put takes exactly one argument and a get none. A boolean VARIANT owns nothing, so
    // this list needs no clearing.
    if (c.flags == DISPATCH_PROPERTYPUT) arguments.push_back(BoolArgument(true));
    // InvokeByName rather than CallByName, because the Outcome of the latter drops bstrSource. The
    // call itself returns DISP_E_EXCEPTION for every member here; the driver's own code is in
    // scode.
    ok_hr(DISP_E_EXCEPTION, InvokeByName(focuser, c.member, c.flags, arguments, &result, &info));
    ok_hr(c.scode, info.scode);
    ok_eq(WideText(info.bstrSource), kSource);
    ok_eq(WideText(info.bstrDescription), c.description);
  }
}

// These calls are turned down for their name, number or type of arguments, so the code comes back
// as the call's own HRESULT and not as DISP_E_EXCEPTION with a scode.
void CheckArgumentsAreRefused(IDispatch& focuser) {
  struct Case {
    const wchar_t* member;
    WORD flags;
    std::vector<VARIANT> arguments;
    HRESULT expected;
  };
  // The cases lend text's string to their calls; text frees it.
  const Variant text(TextArgument(L"far"));
  // The text must not look like a number: automation would convert a string such as "12" to the
  // integer Move takes, and the call would go through.
  const Case cases[] = {
      {L"Move", DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
      {L"Move", DISPATCH_METHOD, {Int32Argument(1), Int32Argument(2)}, DISP_E_BADPARAMCOUNT},
      {L"Halt", DISPATCH_METHOD, {Int32Argument(1)}, DISP_E_BADPARAMCOUNT},
      {L"Absolute", DISPATCH_PROPERTYGET, {Int32Argument(1)}, DISP_E_BADPARAMCOUNT},
      {L"Move", DISPATCH_METHOD, {*text}, DISP_E_TYPEMISMATCH},
      {L"Focus", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME},
  };
  for (const Case& c : cases) {
    const Context context("refused call " + Show(c.member) + " with " +
                          std::to_string(c.arguments.size()) + " arguments");
    Variant result;
    ExceptionInfo info;
    // Copying the vector copies the VARIANTs bit by bit, so each copy points to the same string.
    // CallByName would free that string here, and text would free it again.
    ok_hr(c.expected, InvokeByName(focuser, c.member, c.flags, c.arguments, &result, &info));
  }
}

void CheckGoodCalls(IDispatch& focuser) {
  Variant maxStep;
  // Script and Basic clients send both flags when they read a value, since their syntax does not
  // tell a property from a method without arguments. The get has to answer to the combination.
  ok_hr(S_OK, InvokeByName(focuser, L"MaxStep", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {},
                           &maxStep, nullptr));
  // The type is checked along with the value: 1000 in another VARIANT type would fail.
  ok_that((*maxStep).vt == VT_I4 && (*maxStep).lVal == 1000);
  Variant absolute;
  ok_hr(S_OK, InvokeByName(focuser, L"Absolute", DISPATCH_PROPERTYGET, {}, &absolute, nullptr));
  ok_that((*absolute).vt == VT_BOOL && (*absolute).boolVal == VARIANT_FALSE);
}

// Early-bound calls go through the vtable and not through Invoke, so the driver's code is the
// HRESULT itself and the text travels in the thread's error info.
void CheckEarlyBound(IDispatch& dispatch) {
  ComPtr<_Focuser> focuser;
  ok_hr(S_OK, dispatch.QueryInterface(IID__Focuser, &focuser));
  if (!focuser) return;
  ok_hr(E_POINTER, focuser->get_Absolute(nullptr));
  ok_hr(E_POINTER, focuser->get_MaxIncrement(nullptr));
  // Starts at 0, so the 1000 below can only come from the call.
  LONG maxIncrement = 0;
  ok_hr(S_OK, focuser->get_MaxIncrement(&maxIncrement));
  ok_eq(maxIncrement, 1000);

  ComPtr<ISupportErrorInfo> supports;
  ok_hr(S_OK, dispatch.QueryInterface(IID_ISupportErrorInfo, &supports));
  // Clients ask this before they rely on the error info, so S_OK is needed for the texts to reach
  // them.
  if (supports) ok_hr(S_OK, supports->InterfaceSupportsErrorInfo(IID__Focuser));

  ok_hr(static_cast<HRESULT>(0x80040400), focuser->put_TempComp(VARIANT_FALSE));
  // Error info is kept per thread and a later COM call may replace it, so it is taken right after
  // the call that failed.
  const RichError error = TakeRichError();
  if (!ok(error.present, "the refused call left rich error info")) return;
  // The GUID names the interface whose member raised the error.
  ok_that(IsEqualGUID(error.guid, IID__Focuser));
  ok_eq(error.source, kSource);
  ok_eq(error.description, L"Property Let TempComp is not implemented in this driver.");
}

}  // namespace

// One object serves all four groups, so the later ones also show that it still answers after
// failed and refused calls.
void RunDispatchChecks() {
  WithFocuser([](IDispatch& focuser) {
    CheckFailuresReachExcepInfo(focuser);
    CheckArgumentsAreRefused(focuser);
    CheckGoodCalls(focuser);
    CheckEarlyBound(focuser);
  });
}

}  // namespace pextor::test
