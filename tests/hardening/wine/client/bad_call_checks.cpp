// Malformed calls a client can make: arguments that do not fit a 32-bit Move, members and
// interfaces that do not exist, null out-pointers on both halves of the dual interface and on
// the class factory. Each is refused with the standard error, and the object goes on working.
#include <climits>
#include <cstdio>
#include <limits>

#include "hardening_modes.h"
#include "pextor_h.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

void CheckMoveArgumentsBeyond32Bits(IDispatch& focuser) {
  struct Case {
    const char* what;
    VARIANT argument;
  };
  const Case cases[] = {
      {"2^32 as a double", DoubleArgument(4294967296.0)},
      {"-2^31-1 as a double", DoubleArgument(-2147483649.0)},
      {"2^31 as a 64-bit integer", Int64Argument(2147483648LL)},
      {"-2^63 as a 64-bit integer", Int64Argument(LLONG_MIN)},
      {"5000000000 as text", TextArgument(L"5000000000")},
  };
  for (const Case& c : cases) {
    const Context context(std::string("Move with ") + c.what);
    ok_hr(DISP_E_OVERFLOW, CallByName(focuser, L"Move", DISPATCH_METHOD, {c.argument}).hr);
  }
  // Fits 32 bits but has no opposite: refused by the driver itself, before any setting is read.
  std::printf("Move with -2^31\n");
  const Outcome most = CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(INT_MIN)});
  ok_hr(DISP_E_EXCEPTION, most.hr);
  ok_hr(static_cast<HRESULT>(0x80040500), most.scode);
  ok_that(most.description.find(L"-2147483648") != std::wstring::npos);
}

// Invoke with params exactly as given, filling a result and an EXCEPINFO of its own.
HRESULT InvokeWith(IDispatch& focuser, DISPID member, WORD flags, DISPPARAMS& params,
                   UINT* argumentError) {
  Variant result;
  ExceptionInfo info;
  return focuser.Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info,
                        argumentError);
}

// NaN and infinity, which coercion would turn into some integer or into True, are refused
// as out of range, exactly as a value beyond 32 bits is, for each member with a number or a
// Boolean; also when passed by reference. No setting is stored in this case, so a call that
// got through to the driver would fail with Type mismatch instead.
void CheckNonFiniteArguments(IDispatch& focuser) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  double referenced = nan;
  VARIANT byReference;
  ::VariantInit(&byReference);
  byReference.vt = VT_R8 | VT_BYREF;
  byReference.pdblVal = &referenced;
  VARIANT inner = DoubleArgument(-infinity);
  VARIANT variantReference;
  ::VariantInit(&variantReference);
  variantReference.vt = VT_VARIANT | VT_BYREF;
  variantReference.pvarVal = &inner;

  struct Case {
    const char* what;
    const wchar_t* member;
    WORD flags;
    VARIANT argument;
  };
  const Case cases[] = {
      {"Move(NaN) as a double", L"Move", DISPATCH_METHOD, DoubleArgument(nan)},
      {"Move(+infinity) as a double", L"Move", DISPATCH_METHOD, DoubleArgument(infinity)},
      {"Move(-infinity) as a double", L"Move", DISPATCH_METHOD, DoubleArgument(-infinity)},
      {"Move(NaN) as a single", L"Move", DISPATCH_METHOD,
       SingleArgument(std::numeric_limits<float>::quiet_NaN())},
      {"Move(infinity) as a single", L"Move", DISPATCH_METHOD,
       SingleArgument(std::numeric_limits<float>::infinity())},
      {"Move(NaN) as a date", L"Move", DISPATCH_METHOD, DateArgument(nan)},
      {"Move(NaN) by reference", L"Move", DISPATCH_METHOD, byReference},
      {"Move(-infinity) in a VARIANT by reference", L"Move", DISPATCH_METHOD, variantReference},
      {"Link = NaN", L"Link", DISPATCH_PROPERTYPUT, DoubleArgument(nan)},
      {"Link = infinity as a single", L"Link", DISPATCH_PROPERTYPUT,
       SingleArgument(std::numeric_limits<float>::infinity())},
      {"TempComp = NaN as a date", L"TempComp", DISPATCH_PROPERTYPUT, DateArgument(nan)},
      {"Connected = NaN", L"Connected", DISPATCH_PROPERTYPUT, DoubleArgument(nan)},
  };
  for (const Case& c : cases) {
    const Context context(c.what);
    const DISPID member = DispatchId(focuser, c.member);
    VARIANT argument = c.argument;
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = c.flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{&argument, put ? &named : nullptr, 1, put ? 1u : 0u};
    UINT argumentError = 99;
    ok_hr(DISP_E_OVERFLOW, InvokeWith(focuser, member, c.flags, params, &argumentError));
    ok_eq(argumentError, 0);
    // The same without an argument-error index.
    ok_hr(DISP_E_OVERFLOW, focuser.Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &params,
                                          nullptr, nullptr, nullptr));
  }
  // The Boolean of two arguments; its index is the one reported. A text may be anything.
  std::printf("CommandBlind(\"x\", NaN)\n");
  // The array lends command's text to the calls; command frees it.
  const Variant command(TextArgument(L"x"));
  VARIANT textAndRaw[] = {DoubleArgument(nan), *command};
  DISPPARAMS two{textAndRaw, nullptr, 2, 0};
  UINT rawError = 99;
  ok_hr(DISP_E_OVERFLOW,
        InvokeWith(focuser, DispatchId(focuser, L"CommandBlind"), DISPATCH_METHOD, two, &rawError));
  ok_eq(rawError, 0);
  std::printf("CommandBlind(NaN) is not refused as a number\n");
  textAndRaw[1] = DoubleArgument(nan);
  DISPPARAMS textOnly{&textAndRaw[1], nullptr, 1, 0};
  ok_that(InvokeWith(focuser, DispatchId(focuser, L"CommandBlind"), DISPATCH_METHOD, textOnly,
                     nullptr) != DISP_E_OVERFLOW);

  // A value beyond 32 bits, refused by the system's coercion, gives the same result (Wine's
  // DispInvoke leaves the argument-error index alone there).
  VARIANT beyond = DoubleArgument(4294967296.0);
  DISPPARAMS params{&beyond, nullptr, 1, 0};
  UINT argumentError = 0;
  ok_hr(DISP_E_OVERFLOW,
        InvokeWith(focuser, DispatchId(focuser, L"Move"), DISPATCH_METHOD, params, &argumentError));
}

// DISPPARAMS whose counts promise arrays that are not there, or more named arguments than
// arguments: refused before the system's dispatch code reads through them.
void CheckMalformedParameters(IDispatch& focuser) {
  VARIANT value = BoolArgument(true);
  DISPID named = DISPID_PROPERTYPUT;
  struct Case {
    const char* what;
    const wchar_t* member;
    WORD flags;
    DISPPARAMS params;
  };
  const Case cases[] = {
      {"Link put: a named argument without its id array",
       L"Link",
       DISPATCH_PROPERTYPUT,
       {&value, nullptr, 1, 1}},
      {"Move: an argument without the argument array",
       L"Move",
       DISPATCH_METHOD,
       {nullptr, nullptr, 1, 0}},
      {"Link put: a named argument without either array",
       L"Link",
       DISPATCH_PROPERTYPUT,
       {nullptr, nullptr, 1, 1}},
      {"Link put: two named arguments of one",
       L"Link",
       DISPATCH_PROPERTYPUT,
       {&value, &named, 1, 2}},
      {"Halt: a named argument without its id array, no arguments",
       L"Halt",
       DISPATCH_METHOD,
       {nullptr, nullptr, 0, 1}},
      {"unknown DISPID: an argument without the argument array",
       nullptr,
       DISPATCH_METHOD,
       {nullptr, nullptr, 1, 0}},
  };
  for (const Case& c : cases) {
    const Context context(c.what);
    const DISPID member = c.member ? DispatchId(focuser, c.member) : 0x7777;
    DISPPARAMS params = c.params;
    UINT argumentError = 0;
    ok_hr(E_INVALIDARG, InvokeWith(focuser, member, c.flags, params, &argumentError));
  }
}

void CheckUnknownMembersAndInterfaces(IDispatch& focuser) {
  std::printf("unknown names, DISPIDs and interfaces\n");
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Focus")};
  DISPID id = 0;
  ok_hr(DISP_E_UNKNOWNNAME, focuser.GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id));
  ok_eq(id, DISPID_UNKNOWN);
  LPOLESTR known[] = {const_cast<LPOLESTR>(L"Move")};
  ok_hr(DISP_E_UNKNOWNINTERFACE,
        focuser.GetIDsOfNames(IID__Focuser, known, 1, LOCALE_USER_DEFAULT, &id));

  DISPPARAMS none{};
  Variant result;
  ExceptionInfo info;
  UINT argumentError = 0;
  ok_hr(DISP_E_MEMBERNOTFOUND,
        focuser.Invoke(0x7777, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                       &info, &argumentError));
  const DISPID move = DispatchId(focuser, L"Move");
  ok_hr(DISP_E_UNKNOWNINTERFACE,
        focuser.Invoke(move, IID__Focuser, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                       &info, &argumentError));
  ok_hr(E_INVALIDARG, focuser.Invoke(move, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, nullptr,
                                     &result, &info, &argumentError));
  // A client that passes no EXCEPINFO and no argument-error index.
  Variant word(TextArgument(L"far"));
  DISPPARAMS oneText{&word, nullptr, 1, 0};
  ok_hr(DISP_E_TYPEMISMATCH, focuser.Invoke(move, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                            &oneText, nullptr, nullptr, nullptr));
  const DISPID position = DispatchId(focuser, L"Position");
  ok_hr(DISP_E_EXCEPTION, focuser.Invoke(position, IID_NULL, LOCALE_USER_DEFAULT,
                                         DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr));
  // A read-only property cannot be set.
  ok_hr(DISP_E_MEMBERNOTFOUND,
        CallByName(focuser, L"Absolute", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);

  ComPtr<IUnknown> other;
  ok_hr(E_NOINTERFACE, focuser.QueryInterface(IID_IPersist, &other));
  ok_that(!other);
  ok_hr(E_POINTER, focuser.QueryInterface(IID_IDispatch, nullptr));
}

void CheckNullOutPointers(IDispatch& dispatch) {
  std::printf("null out-pointers\n");
  ComPtr<_Focuser> focuser;
  ok_hr(S_OK, dispatch.QueryInterface(IID__Focuser, &focuser));
  if (!focuser) return;
  ok_hr(E_POINTER, focuser->get_IsMoving(nullptr));
  ok_hr(E_POINTER, focuser->get_Link(nullptr));
  ok_hr(E_POINTER, focuser->get_MaxStep(nullptr));
  ok_hr(E_POINTER, focuser->get_Position(nullptr));
  ok_hr(E_POINTER, focuser->get_StepSize(nullptr));
  ok_hr(E_POINTER, focuser->get_TempComp(nullptr));
  ok_hr(E_POINTER, focuser->get_TempCompAvailable(nullptr));
  ok_hr(E_POINTER, focuser->get_Temperature(nullptr));

  ok_hr(E_POINTER, dispatch.GetTypeInfoCount(nullptr));
  ok_hr(E_POINTER, dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr));
  ComPtr<ITypeInfo> info;
  ok_hr(DISP_E_BADINDEX, dispatch.GetTypeInfo(1, LOCALE_USER_DEFAULT, &info));
  ok_that(!info);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Move")};
  ok_hr(E_INVALIDARG, dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, nullptr));
  DISPID id = 0;
  ok_hr(E_INVALIDARG, dispatch.GetIDsOfNames(IID_NULL, nullptr, 1, LOCALE_USER_DEFAULT, &id));
}

void CheckClassFactory() {
  std::printf("class factory\n");
  ComPtr<IClassFactory> factory;
  ok_hr(S_OK, FocuserClassObject(IID_IClassFactory, &factory));
  if (!factory) return;
  ComPtr<IUnknown> made;
  ok_hr(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory.Get(), IID_IUnknown, &made));
  ok_that(!made);
  ok_hr(E_POINTER, factory->CreateInstance(nullptr, IID_IDispatch, nullptr));
  ok_hr(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IPersist, &made));
  ok_that(!made);
  ok_hr(E_POINTER, factory->QueryInterface(IID_IClassFactory, nullptr));
}

}  // namespace

void RunBadCallChecks() {
  WithFocuser([&](IDispatch& focuser) {
    CheckMoveArgumentsBeyond32Bits(focuser);
    CheckNonFiniteArguments(focuser);
    CheckMalformedParameters(focuser);
    CheckUnknownMembersAndInterfaces(focuser);
    CheckNullOutPointers(focuser);
    CheckClassFactory();

    std::printf("the object still answers\n");
    Variant maxStep;
    ok_hr(S_OK, CallByName(focuser, L"MaxStep", DISPATCH_PROPERTYGET, {}, &maxStep).hr);
    ok_that((*maxStep).vt == VT_I4 && (*maxStep).lVal == 1000);
  });
}

}  // namespace pextor::test
