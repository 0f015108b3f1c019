// What a late-bound client sees of failing and refused calls, and the early-bound half of
// the dual interface.
#include "client_modes.h"

#include <string>

#include "check.h"
#include "com_support.h"
#include "pextor_h.h"

namespace pextor::wine_client {

namespace {

const std::wstring kSource = L"ASCOM Focuser Driver for Pellanvord PEXTOR";

// The settings are absent in this run, so Link fails on reading "LEDEnabled".
void CheckFailuresReachExcepInfo(IDispatch& focuser) {
  struct Case {
    const wchar_t* member;
    WORD flags;
    HRESULT scode;
    const wchar_t* description;
  };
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
    std::printf("failing member %ls\n", c.member);
    ExceptionInfo info;
    Variant result;
    std::vector<VARIANT> arguments;
    if (c.flags == DISPATCH_PROPERTYPUT) arguments.push_back(BoolArgument(true));
    CHECK_HR(DISP_E_EXCEPTION, InvokeByName(focuser, c.member, c.flags, arguments, &result, &info));
    CHECK_HR(c.scode, info.scode);
    CHECK(WideText(info.bstrSource) == kSource);
    CHECK(WideText(info.bstrDescription) == c.description);
  }
}

void CheckArgumentsAreRefused(IDispatch& focuser) {
  struct Case {
    const wchar_t* member;
    WORD flags;
    std::vector<VARIANT> arguments;
    HRESULT expected;
  };
  VARIANT text = TextArgument(L"far");
  const Case cases[] = {
      {L"Move", DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
      {L"Move", DISPATCH_METHOD, {Int32Argument(1), Int32Argument(2)}, DISP_E_BADPARAMCOUNT},
      {L"Halt", DISPATCH_METHOD, {Int32Argument(1)}, DISP_E_BADPARAMCOUNT},
      {L"Absolute", DISPATCH_PROPERTYGET, {Int32Argument(1)}, DISP_E_BADPARAMCOUNT},
      {L"Move", DISPATCH_METHOD, {text}, DISP_E_TYPEMISMATCH},
      {L"Focus", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME},
  };
  for (const Case& c : cases) {
    std::printf("refused call %ls with %u arguments\n", c.member,
                static_cast<unsigned>(c.arguments.size()));
    Variant result;
    ExceptionInfo info;
    CHECK_HR(c.expected, InvokeByName(focuser, c.member, c.flags, c.arguments, &result, &info));
  }
  ::VariantClear(&text);
}

void CheckGoodCalls(IDispatch& focuser) {
  Variant maxStep;
  CHECK_HR(S_OK, InvokeByName(focuser, L"MaxStep", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {},
                              &maxStep, nullptr));
  CHECK((*maxStep).vt == VT_I4 && (*maxStep).lVal == 1000);
  Variant absolute;
  CHECK_HR(S_OK, InvokeByName(focuser, L"Absolute", DISPATCH_PROPERTYGET, {}, &absolute, nullptr));
  CHECK((*absolute).vt == VT_BOOL && (*absolute).boolVal == VARIANT_FALSE);
}

void CheckEarlyBound(IDispatch& dispatch) {
  ComPtr<_Focuser> focuser;
  CHECK_HR(S_OK, dispatch.QueryInterface(IID__Focuser, &focuser));
  if (!focuser) return;
  CHECK_HR(E_POINTER, focuser->get_Absolute(nullptr));
  CHECK_HR(E_POINTER, focuser->get_MaxIncrement(nullptr));
  LONG maxIncrement = 0;
  CHECK_HR(S_OK, focuser->get_MaxIncrement(&maxIncrement));
  CHECK(maxIncrement == 1000);

  ComPtr<ISupportErrorInfo> supports;
  CHECK_HR(S_OK, dispatch.QueryInterface(IID_ISupportErrorInfo, &supports));
  if (supports) CHECK_HR(S_OK, supports->InterfaceSupportsErrorInfo(IID__Focuser));

  CHECK_HR(static_cast<HRESULT>(0x80040400), focuser->put_TempComp(VARIANT_FALSE));
  ComPtr<IErrorInfo> error;
  CHECK_HR(S_OK, ::GetErrorInfo(0, &error));
  if (!error) return;
  GUID guid{};
  BSTR source = nullptr;
  BSTR description = nullptr;
  error->GetGUID(&guid);
  error->GetSource(&source);
  error->GetDescription(&description);
  CHECK(IsEqualGUID(guid, IID__Focuser));
  CHECK(WideText(source) == kSource);
  CHECK(WideText(description) == L"Property Let TempComp is not implemented in this driver.");
  ::SysFreeString(source);
  ::SysFreeString(description);
}

}  // namespace

void RunDispatchChecks() {
  const Apartment apartment;
  CHECK_HR(S_OK, apartment.Result());
  ComPtr<IDispatch> focuser;
  CHECK_HR(S_OK, CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;
  CheckFailuresReachExcepInfo(*focuser.Get());
  CheckArgumentsAreRefused(*focuser.Get());
  CheckGoodCalls(*focuser.Get());
  CheckEarlyBound(*focuser.Get());
}

}  // namespace pextor::wine_client
