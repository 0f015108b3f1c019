// Malformed calls a client can make: arguments that do not fit a 32-bit Move, members and
// interfaces that do not exist, null out-pointers on both halves of the dual interface and on
// the class factory. Each is refused with the standard error, and the object goes on working.
#include <climits>
#include <cstdio>

#include "check.h"
#include "com_support.h"
#include "hardening_modes.h"
#include "late_bound_call.h"
#include "pextor_h.h"
#include "variants.h"

namespace pextor::hardening {

namespace {

using wine_client::ComPtr;

void CheckMoveArgumentsBeyond32Bits(IDispatch& focuser) {
  struct Case {
    const char* what;
    VARIANT argument;
  };
  const Case cases[] = {
      {"2^32 as a double", Double(4294967296.0)},
      {"-2^31-1 as a double", Double(-2147483649.0)},
      {"2^31 as a 64-bit integer", LongLong(2147483648LL)},
      {"-2^63 as a 64-bit integer", LongLong(LLONG_MIN)},
      {"5000000000 as text", Text(L"5000000000")},
  };
  for (const Case& c : cases) {
    std::printf("Move with %s\n", c.what);
    CHECK_HR(DISP_E_OVERFLOW, CallByName(focuser, L"Move", DISPATCH_METHOD, {c.argument}).hr);
  }
  // Fits 32 bits but has no opposite: refused by the driver itself, before any setting is read.
  std::printf("Move with -2^31\n");
  const Outcome most = CallByName(focuser, L"Move", DISPATCH_METHOD, {Long(INT_MIN)});
  CHECK_HR(DISP_E_EXCEPTION, most.hr);
  CHECK_HR(static_cast<HRESULT>(0x80040500), most.scode);
  CHECK(most.description.find(L"-2147483648") != std::wstring::npos);
}

void CheckUnknownMembersAndInterfaces(IDispatch& focuser) {
  std::printf("unknown names, DISPIDs and interfaces\n");
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Focus")};
  DISPID id = 0;
  CHECK_HR(DISP_E_UNKNOWNNAME,
           focuser.GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id));
  CHECK(id == DISPID_UNKNOWN);
  LPOLESTR known[] = {const_cast<LPOLESTR>(L"Move")};
  CHECK_HR(DISP_E_UNKNOWNINTERFACE,
           focuser.GetIDsOfNames(IID__Focuser, known, 1, LOCALE_USER_DEFAULT, &id));

  DISPPARAMS none{};
  wine_client::Variant result;
  wine_client::ExceptionInfo info;
  UINT argumentError = 0;
  CHECK_HR(DISP_E_MEMBERNOTFOUND,
           focuser.Invoke(0x7777, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                          &info, &argumentError));
  const DISPID move = wine_client::DispatchId(focuser, L"Move");
  CHECK_HR(DISP_E_UNKNOWNINTERFACE,
           focuser.Invoke(move, IID__Focuser, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                          &info, &argumentError));
  CHECK_HR(E_INVALIDARG, focuser.Invoke(move, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                        nullptr, &result, &info, &argumentError));
  // A client that passes no EXCEPINFO and no argument-error index.
  VARIANT word = Text(L"far");
  DISPPARAMS oneText{&word, nullptr, 1, 0};
  CHECK_HR(DISP_E_TYPEMISMATCH, focuser.Invoke(move, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                               &oneText, nullptr, nullptr, nullptr));
  ::VariantClear(&word);
  const DISPID position = wine_client::DispatchId(focuser, L"Position");
  CHECK_HR(DISP_E_EXCEPTION,
           focuser.Invoke(position, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                          nullptr, nullptr, nullptr));
  // A read-only property cannot be set.
  CHECK_HR(DISP_E_MEMBERNOTFOUND,
           CallByName(focuser, L"Absolute", DISPATCH_PROPERTYPUT, {Boolean(true)}).hr);

  ComPtr<IUnknown> other;
  CHECK_HR(E_NOINTERFACE, focuser.QueryInterface(IID_IPersist, &other));
  CHECK(!other);
  CHECK_HR(E_POINTER, focuser.QueryInterface(IID_IDispatch, nullptr));
}

void CheckNullOutPointers(IDispatch& dispatch) {
  std::printf("null out-pointers\n");
  ComPtr<_Focuser> focuser;
  CHECK_HR(S_OK, dispatch.QueryInterface(IID__Focuser, &focuser));
  if (!focuser) return;
  CHECK_HR(E_POINTER, focuser->get_IsMoving(nullptr));
  CHECK_HR(E_POINTER, focuser->get_Link(nullptr));
  CHECK_HR(E_POINTER, focuser->get_MaxStep(nullptr));
  CHECK_HR(E_POINTER, focuser->get_Position(nullptr));
  CHECK_HR(E_POINTER, focuser->get_StepSize(nullptr));
  CHECK_HR(E_POINTER, focuser->get_TempComp(nullptr));
  CHECK_HR(E_POINTER, focuser->get_TempCompAvailable(nullptr));
  CHECK_HR(E_POINTER, focuser->get_Temperature(nullptr));

  CHECK_HR(E_POINTER, dispatch.GetTypeInfoCount(nullptr));
  CHECK_HR(E_POINTER, dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr));
  ComPtr<ITypeInfo> info;
  CHECK_HR(DISP_E_BADINDEX, dispatch.GetTypeInfo(1, LOCALE_USER_DEFAULT, &info));
  CHECK(!info);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Move")};
  CHECK_HR(E_INVALIDARG, dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, nullptr));
  DISPID id = 0;
  CHECK_HR(E_INVALIDARG, dispatch.GetIDsOfNames(IID_NULL, nullptr, 1, LOCALE_USER_DEFAULT, &id));
}

void CheckClassFactory() {
  std::printf("class factory\n");
  CLSID clsid{};
  CHECK_HR(S_OK, ::CLSIDFromProgID(L"PEXTOR.Focuser", &clsid));
  ComPtr<IClassFactory> factory;
  CHECK_HR(S_OK,
           ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory));
  if (!factory) return;
  ComPtr<IUnknown> made;
  CHECK_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory.Get(), IID_IUnknown, &made));
  CHECK(!made);
  CHECK_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IDispatch, nullptr));
  CHECK_HR(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IPersist, &made));
  CHECK(!made);
  CHECK_HR(E_POINTER, factory->QueryInterface(IID_IClassFactory, nullptr));
}

}  // namespace

void RunBadCallChecks() {
  const wine_client::Apartment apartment;
  ComPtr<IDispatch> focuser;
  CHECK_HR(S_OK, wine_client::CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;
  CheckMoveArgumentsBeyond32Bits(*focuser.Get());
  CheckUnknownMembersAndInterfaces(*focuser.Get());
  CheckNullOutPointers(*focuser.Get());
  CheckClassFactory();

  std::printf("the object still answers\n");
  wine_client::Variant maxStep;
  CHECK_HR(S_OK, CallByName(*focuser.Get(), L"MaxStep", DISPATCH_PROPERTYGET, {}, &maxStep).hr);
  CHECK((*maxStep).vt == VT_I4 && (*maxStep).lVal == 1000);
}

}  // namespace pextor::hardening
