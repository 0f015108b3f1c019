// Interface version 3 beside the published _Focuser: the type library keeps _Focuser as it
// was, one IDispatch answers the names of both interfaces with _Focuser's DISPIDs, both
// vtables work early-bound, SupportedActions is a collection to count and enumerate, and the
// new interfaces cross to a second apartment.
#include "client_modes.h"

#include <string>
#include <utility>

#include "pextor_h.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

const std::wstring kSource = L"ASCOM Focuser Driver for Pellanvord PEXTOR";
// Late-bound calls carry this code in the scode, early-bound ones return it directly.
constexpr HRESULT kNotImplemented = static_cast<HRESULT>(0x80040400);

// The DISPIDs of _Focuser as published: clients may have stored them.
struct PublishedId {
  const wchar_t* name;
  DISPID id;
};
// The low word is the member's index in kFocuserSlots. 3 and 9 are absent because those slots are
// the puts of Link and TempComp, which share the DISPID of their gets: Link is 0x60020002 for
// both.
constexpr PublishedId kPublishedIds[] = {
    {L"Absolute", 0x60020000},     {L"IsMoving", 0x60020001}, {L"Link", 0x60020002},
    {L"MaxIncrement", 0x60020004}, {L"MaxStep", 0x60020005},  {L"Position", 0x60020006},
    {L"StepSize", 0x60020007},     {L"TempComp", 0x60020008}, {L"TempCompAvailable", 0x6002000A},
    {L"Temperature", 0x6002000B},  {L"Halt", 0x6002000C},     {L"Move", 0x6002000D},
    {L"SetupDialog", 0x6002000E}};

// _Focuser's vtable after IDispatch's seven slots, in order.
struct Slot {
  const wchar_t* name;
  INVOKEKIND kind;
};
// The order is the contract: an early-bound client calls by offset and not by name, so a slot
// moved or inserted would send it to another member. New members belong in another interface.
constexpr Slot kFocuserSlots[] = {{L"Absolute", INVOKE_PROPERTYGET},
                                  {L"IsMoving", INVOKE_PROPERTYGET},
                                  {L"Link", INVOKE_PROPERTYGET},
                                  {L"Link", INVOKE_PROPERTYPUT},
                                  {L"MaxIncrement", INVOKE_PROPERTYGET},
                                  {L"MaxStep", INVOKE_PROPERTYGET},
                                  {L"Position", INVOKE_PROPERTYGET},
                                  {L"StepSize", INVOKE_PROPERTYGET},
                                  {L"TempComp", INVOKE_PROPERTYGET},
                                  {L"TempComp", INVOKE_PROPERTYPUT},
                                  {L"TempCompAvailable", INVOKE_PROPERTYGET},
                                  {L"Temperature", INVOKE_PROPERTYGET},
                                  {L"Halt", INVOKE_FUNC},
                                  {L"Move", INVOKE_FUNC},
                                  {L"SetupDialog", INVOKE_FUNC}};

// Only the block these ids lie in is checked, not each id.
const wchar_t* const kNewNames[] = {L"Connected",        L"Description",      L"DriverInfo",
                                    L"DriverVersion",    L"InterfaceVersion", L"Name",
                                    L"SupportedActions", L"Action",           L"CommandBlind",
                                    L"CommandBool",      L"CommandString",    L"Dispose"};

// The name arrives as a BSTR that the caller has to free, which win::UniqueBstr does after the
// text is copied.
std::wstring NameOf(ITypeInfo& info, MEMBERID member) {
  win::UniqueBstr name;
  info.GetDocumentation(member, name.put(), nullptr, nullptr, nullptr);
  return WideText(name.get());
}

// The rich error info a failed early-bound call left: GUID and description.
void CheckErrorInfo(REFIID iid, const wchar_t* description) {
  // To be called directly after the failing call, before another COM call can replace the thread's
  // error info.
  const RichError error = TakeRichError();
  if (!ok(error.present, "the failed call left rich error info")) return;
  if (!ok_that(IsEqualGUID(error.guid, iid))) {
    // A GUID in braces takes 38 characters and the terminator one more, so 40 is enough.
    wchar_t raiser[40] = {};
    ::StringFromGUID2(error.guid, raiser, 40);
    std::printf("     %ls raised by %ls\n", description, raiser);
  }
  ok_that(error.source == kSource);
  ok_eq(error.description, std::wstring(description), "the description");
}

// Goes from the object's own type info to its library, and from there to the class and to
// _Focuser. Each step uses the pointer of the one before, hence the early returns.
void CheckTypeLibrary(IDispatch& focuser) {
  std::printf("type library\n");
  ComPtr<ITypeInfo> dispatchInfo;
  ok_hr(S_OK, focuser.GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispatchInfo));
  if (!dispatchInfo) return;
  win::UniqueTypeAttr attr;
  // A TYPEATTR must be given back to the ITypeInfo that handed it out, so put() is passed that
  // object too.
  ok_hr(S_OK, dispatchInfo->GetTypeAttr(attr.put(*dispatchInfo.Get())));
  if (!attr) return;
  // The object describes itself as _FocuserV3, the interface whose IDispatch answers the names of
  // both.
  ok_that(IsEqualGUID(attr->guid, IID__FocuserV3));

  ComPtr<ITypeLib> library;
  UINT index = 0;
  ok_hr(S_OK, dispatchInfo->GetContainingTypeLib(&library, &index));
  if (!library) return;
  win::UniqueTLibAttr libraryAttr;
  ok_hr(S_OK, library->GetLibAttr(libraryAttr.put(*library.Get())));
  if (libraryAttr) {
    // References to a type library are stored as LIBID, version and language, so a change to any
    // of them would break the references clients hold.
    ok_that(IsEqualGUID(libraryAttr->guid, LIBID_PEXTOR));
    ok_that(libraryAttr->wMajorVerNum == 1 && libraryAttr->wMinorVerNum == 0);
    ok_that(libraryAttr->lcid == 0x409);
  }

  // The class: _Focuser its default interface, _FocuserV3 beside it.
  ComPtr<ITypeInfo> coclass;
  ok_hr(S_OK, library->GetTypeInfoOfGuid(CLSID_Focuser, &coclass));
  if (!coclass) return;
  // Both tables follow the order in the class: index 0 is the default interface, which clients get
  // when they ask for the class without naming one.
  const GUID* const listed[] = {&IID__Focuser, &IID__FocuserV3};
  const INT flags[] = {IMPLTYPEFLAG_FDEFAULT, 0};
  for (UINT i = 0; i < 2; ++i) {
    HREFTYPE type = 0;
    ComPtr<ITypeInfo> implemented;
    // Starts at -1 because 0 is the value expected of the second interface; a failed call could
    // otherwise pass.
    INT implFlags = -1;
    ok_hr(S_OK, coclass->GetRefTypeOfImplType(i, &type));
    ok_hr(S_OK, coclass->GetRefTypeInfo(type, &implemented));
    ok_hr(S_OK, coclass->GetImplTypeFlags(i, &implFlags));
    ok_that(implFlags == flags[i]);
    if (!implemented || FAILED(implemented->GetTypeAttr(attr.put(*implemented.Get())))) continue;
    ok_that(IsEqualGUID(attr->guid, *listed[i]));
  }

  // _Focuser: dual, hidden, not extensible, its slots as published.
  ComPtr<ITypeInfo> focuserDispatch;
  ok_hr(S_OK, library->GetTypeInfoOfGuid(IID__Focuser, &focuserDispatch));
  if (!focuserDispatch || FAILED(focuserDispatch->GetTypeAttr(attr.put(*focuserDispatch.Get())))) {
    return;
  }
  // Compared for equality and not by mask, so an added flag fails just as a lost one does.
  ok_that(attr->wTypeFlags ==
          (TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE));
  HREFTYPE vtableType = 0;
  ComPtr<ITypeInfo> vtable;
  // Index -1 asks a dual interface for its vtable half. That half lists only the interface's own
  // functions, without those inherited from IDispatch, which is why the count can be held against
  // kFocuserSlots.
  ok_hr(S_OK, focuserDispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableType));
  ok_hr(S_OK, focuserDispatch->GetRefTypeInfo(vtableType, &vtable));
  if (!vtable || FAILED(vtable->GetTypeAttr(attr.put(*vtable.Get())))) return;
  ok_that(attr->cFuncs == ARRAYSIZE(kFocuserSlots));
  ok_that(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
  const UINT functions = attr->cFuncs;
  // Bounded by both counts: if the number of functions is wrong, the check above reports it and
  // the loop does not run past the table.
  for (UINT i = 0; i < functions && i < ARRAYSIZE(kFocuserSlots); ++i) {
    win::UniqueFuncDesc function;
    if (FAILED(vtable->GetFuncDesc(i, function.put(*vtable.Get())))) continue;
    // oVft is an offset in bytes, after three slots of IUnknown and four of IDispatch. Absolute, i
    // = 0, is at 7 * 8 = 56 in a 64-bit build and at 28 in a 32-bit one. The kind is compared
    // because Link and TempComp each fill two slots under one name.
    const bool same = NameOf(*vtable.Get(), function->memid) == kFocuserSlots[i].name &&
                      function->invkind == kFocuserSlots[i].kind &&
                      function->oVft == static_cast<SHORT>((7 + i) * sizeof(void*));
    if (!ok_that(same)) std::printf("     slot %u is not %ls\n", i, kFocuserSlots[i].name);
  }
}

void CheckOneDispatchForBothInterfaces(IDispatch& focuser) {
  std::printf("one IDispatch for both interfaces\n");
  for (const PublishedId& published : kPublishedIds) {
    // An unresolved name gives DISPID_UNKNOWN, which is -1 and matches no published id.
    const DISPID id = DispatchId(focuser, published.name);
    if (!ok_that(id == published.id)) std::printf("     %ls is 0x%lX\n", published.name, id);
  }
  for (const wchar_t* name : kNewNames) {
    const DISPID id = DispatchId(focuser, name);
    // The new members have their own block, 0x6003xxxx, clear of the published 0x6002xxxx.
    // DISPID_UNKNOWN fails here as well: -1 masked gives 0xFFFF0000.
    if (!ok_that((id & 0xFFFF0000) == 0x60030000)) std::printf("     %ls is 0x%lX\n", name, id);
  }
  ComPtr<IUnknown> identity;
  ComPtr<_Focuser> old;
  ComPtr<_FocuserV3> current;
  ok_hr(S_OK, focuser.QueryInterface(IID_IUnknown, &identity));
  ok_hr(S_OK, focuser.QueryInterface(IID__Focuser, &old));
  ok_hr(S_OK, focuser.QueryInterface(IID__FocuserV3, &current));
  ComPtr<IUnknown> throughOld;
  ComPtr<IUnknown> throughCurrent;
  if (old) old.As(&throughOld);
  if (current) current.As(&throughCurrent);
  // COM's identity rule: asking for IUnknown gives the same pointer whichever interface is asked.
  // Two separate objects behind the two interfaces would fail here.
  ok_that(throughOld.Get() == identity.Get() && throughCurrent.Get() == identity.Get());
  ComPtr<ISupportErrorInfo> supports;
  ok_hr(S_OK, focuser.QueryInterface(IID_ISupportErrorInfo, &supports));
  if (supports) ok_hr(S_OK, supports->InterfaceSupportsErrorInfo(IID__FocuserV3));
}

// Every slot of the old vtable reaches its own member: each answers with its own value or
// its own error text. The settings are absent, so Link fails on reading "LEDEnabled".
void CheckOldVtable(IDispatch& dispatch) {
  std::printf("early-bound _Focuser\n");
  ComPtr<_Focuser> focuser;
  ok_hr(S_OK, dispatch.QueryInterface(IID__Focuser, &focuser));
  if (!focuser) return;
  // Out values are set to something other than the expected answer before a get that should
  // succeed, so a method that returns S_OK without writing is caught.
  VARIANT_BOOL flag = VARIANT_TRUE;
  LONG number = 0;
  double real = 0;
  ok_hr(S_OK, focuser->get_Absolute(&flag));
  ok_that(flag == VARIANT_FALSE);
  flag = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_IsMoving(&flag));
  ok_that(flag == VARIANT_FALSE);
  flag = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_Link(&flag));
  ok_that(flag == VARIANT_FALSE);
  ok_hr(static_cast<HRESULT>(0x800A000D), focuser->put_Link(VARIANT_TRUE));
  CheckErrorInfo(IID__Focuser,
                 L"Type mismatch: the setting \"LEDEnabled\" is not stored. Open the driver's "
                 L"setup dialog and press OK.");
  ok_hr(S_OK, focuser->get_MaxIncrement(&number));
  ok_that(number == 1000);
  // MaxIncrement has just left 1000 here, the very value expected of MaxStep.
  number = 0;
  ok_hr(S_OK, focuser->get_MaxStep(&number));
  ok_that(number == 1000);
  ok_hr(kNotImplemented, focuser->get_Position(&number));
  CheckErrorInfo(IID__Focuser, L"Property Get Position is not implemented in this driver.");
  ok_hr(kNotImplemented, focuser->get_StepSize(&real));
  CheckErrorInfo(IID__Focuser, L"Property Get StepSize is not implemented in this driver.");
  flag = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_TempComp(&flag));
  ok_that(flag == VARIANT_FALSE);
  ok_hr(kNotImplemented, focuser->put_TempComp(VARIANT_TRUE));
  CheckErrorInfo(IID__Focuser, L"Property Let TempComp is not implemented in this driver.");
  flag = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_TempCompAvailable(&flag));
  ok_that(flag == VARIANT_FALSE);
  ok_hr(kNotImplemented, focuser->get_Temperature(&real));
  CheckErrorInfo(IID__Focuser, L"Property Get Temperature is not implemented in this driver.");
  ok_hr(S_OK, focuser->Halt());  // the one motor-off of this run's call log
  // Fails with the same type mismatch code as put_Link above; only the code is checked.
  ok_hr(static_cast<HRESULT>(0x800A000D), focuser->Move(0));
}

void CheckText(HRESULT hr, const win::UniqueBstr& text, const wchar_t* expected) {
  ok_hr(S_OK, hr);
  if (!ok_that(WideText(text.get()) == expected))
    std::printf("     got \"%ls\"\n", WideText(text.get()).c_str());
}

void CheckNewVtable(IDispatch& dispatch) {
  std::printf("early-bound _FocuserV3\n");
  ComPtr<_FocuserV3> focuser;
  ok_hr(S_OK, dispatch.QueryInterface(IID__FocuserV3, &focuser));
  if (!focuser) return;
  // Starts at 0 and connected at VARIANT_TRUE, so both answers have to be written by the calls.
  SHORT version = 0;
  ok_hr(S_OK, focuser->get_InterfaceVersion(&version));
  ok_that(version == 3);
  VARIANT_BOOL connected = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_Connected(&connected));
  ok_that(connected == VARIANT_FALSE);
  // Each put() frees the text before and hands out an empty one.
  win::UniqueBstr text;
  HRESULT hr = focuser->get_Name(text.put());
  CheckText(hr, text, L"Pellanvord PEXTOR");
  hr = focuser->get_Description(text.put());
  CheckText(hr, text, L"Pellanvord PEXTOR Focus Motor Controller");
  // The Halt of the _Focuser checks loaded the stand-in, and DriverInfo says so.
  hr = focuser->get_DriverInfo(text.put());
  CheckText(hr, text, L"ASCOM PEXTOR Focuser Driver 1.3.0 by Pellanvord (simulated controller)");
  hr = focuser->get_DriverVersion(text.put());
  // The version stands in two expected texts, as 1.3.0 in DriverInfo and as 1.3 here; a new
  // version number has to change both.
  CheckText(hr, text, L"1.3");

  const win::UniqueBstr name(::SysAllocString(L"Park"));
  const win::UniqueBstr none(::SysAllocString(L""));
  // Action has a code of its own, not kNotImplemented, and its text repeats the name it was given.
  ok_hr(static_cast<HRESULT>(0x8004040C), focuser->Action(name.get(), none.get(), text.put()));
  CheckErrorInfo(IID__FocuserV3, L"Method Action \"Park\" is not implemented in this driver.");
  // put() emptied text before the call, so this shows that the failed Action handed out no string.
  ok_that(!text);
  VARIANT_BOOL answer = VARIANT_FALSE;
  ok_hr(kNotImplemented, focuser->CommandBlind(name.get(), VARIANT_TRUE));
  CheckErrorInfo(IID__FocuserV3, L"Method CommandBlind is not implemented in this driver.");
  ok_hr(kNotImplemented, focuser->CommandBool(name.get(), VARIANT_FALSE, &answer));
  CheckErrorInfo(IID__FocuserV3, L"Method CommandBool is not implemented in this driver.");
  // In automation a null BSTR stands for an empty string, so a null Command gets the ordinary
  // refusal and not E_POINTER.
  ok_hr(kNotImplemented, focuser->CommandString(nullptr, VARIANT_FALSE, text.put()));
  CheckErrorInfo(IID__FocuserV3, L"Method CommandString is not implemented in this driver.");

  ok_hr(E_POINTER, focuser->get_InterfaceVersion(nullptr));
  ok_hr(E_POINTER, focuser->get_Connected(nullptr));
  ok_hr(E_POINTER, focuser->get_Name(nullptr));
  ok_hr(E_POINTER, focuser->get_SupportedActions(nullptr));
  // Without a place for the answer the result is E_POINTER, although the method is not
  // implemented: the pointer is judged first.
  ok_hr(E_POINTER, focuser->CommandBool(nullptr, VARIANT_FALSE, nullptr));

  ok_hr(S_OK, focuser->Dispose());
  // Clients may dispose more than once, so the second call must succeed too, and the object still
  // answers afterwards. MaxStep is read through _FocuserV3, which shows that the old members are
  // in its vtable as well.
  ok_hr(S_OK, focuser->Dispose());
  LONG maxStep = 0;
  ok_hr(S_OK, focuser->get_MaxStep(&maxStep));
  ok_that(maxStep == 1000);
}

// Raw may be left out; Command may not, and nothing beyond Raw is taken.
void CheckOptionalRaw(IDispatch& focuser) {
  std::printf("optional Raw\n");
  struct Case {
    const wchar_t* member;
    int arguments;
    HRESULT expected;
  };
  // The number counts Command too. DISP_E_EXCEPTION means that the call got through to the method,
  // which then refused it; DISP_E_BADPARAMCOUNT means that it was stopped before. So 1 and 2
  // arguments pass for the Command methods, 0 and 3 do not, and Action needs both of its own.
  const Case cases[] = {
      {L"CommandBlind", 1, DISP_E_EXCEPTION},     {L"CommandBlind", 2, DISP_E_EXCEPTION},
      {L"CommandBool", 1, DISP_E_EXCEPTION},      {L"CommandString", 2, DISP_E_EXCEPTION},
      {L"CommandBlind", 0, DISP_E_BADPARAMCOUNT}, {L"CommandString", 3, DISP_E_BADPARAMCOUNT},
      {L"Action", 1, DISP_E_BADPARAMCOUNT},       {L"Dispose", 1, DISP_E_BADPARAMCOUNT}};
  for (const Case& c : cases) {
    std::printf("  %ls with %d arguments\n", c.member, c.arguments);
    std::vector<VARIANT> arguments;
    if (c.arguments > 0) arguments.push_back(TextArgument(L":GR#"));
    // The first argument is the text and the rest are booleans: 3 gives the text, True, True, one
    // more than Raw allows.
    for (int i = 1; i < c.arguments; ++i) arguments.push_back(BoolArgument(true));
    // CallByName clears the arguments it is given.
    const Outcome outcome = CallByName(focuser, c.member, DISPATCH_METHOD, std::move(arguments));
    ok_hr(c.expected, outcome.hr);
    // A call refused for its argument count never reached the driver's method, so there is no
    // scode to compare.
    if (c.expected == DISP_E_EXCEPTION) ok_hr(kNotImplemented, outcome.scode);
  }
}

// What For Each does: _NewEnum through IDispatch, then IEnumVARIANT.
ComPtr<IEnumVARIANT> EnumeratorOf(IDispatch& list) {
  DISPPARAMS none{};
  Variant enumerator;
  UINT argumentError = 0;
  // The enumerator is asked for by its reserved DISPID, without a name lookup, as For Each does
  // it.
  ok_hr(S_OK, list.Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT,
                          DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &enumerator, nullptr,
                          &argumentError));
  ComPtr<IEnumVARIANT> walk;
  // Without an enumerator the returned pointer is empty, and CheckEmptyList tests for that before
  // it goes on.
  if (!ok_that((*enumerator).vt == VT_UNKNOWN && (*enumerator).punkVal != nullptr)) return walk;
  ok_hr(S_OK, (*enumerator).punkVal->QueryInterface(IID_IEnumVARIANT, &walk));
  return walk;
}

// The list is empty: counting gives 0, indexing fails, and enumerating ends at once.
void CheckEmptyList(IDispatch& list) {
  Variant count;
  ok_hr(S_OK, InvokeByName(list, L"Count", DISPATCH_PROPERTYGET, {}, &count, nullptr));
  ok_that((*count).vt == VT_I4 && (*count).lVal == 0);
  // 0 and 1 would be the first item of a list counted from zero or from one, and -1 lies below
  // both; on an empty list all three have to fail.
  for (const LONG index : {0L, -1L, 1L}) {
    Variant item;
    ExceptionInfo info;
    ok_hr(DISP_E_EXCEPTION, InvokeByName(list, L"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                         {Int32Argument(index)}, &item, &info));
    // Run-time error 9 in automation's form: facility 0x0A, code 9.
    ok_hr(static_cast<HRESULT>(0x800A0009), info.scode);
    ok_that(WideText(info.bstrDescription) == L"Subscript out of range");
  }
  const ComPtr<IEnumVARIANT> walk = EnumeratorOf(list);
  if (!walk) return;
  VARIANT items[2];
  ::VariantInit(&items[0]);
  ::VariantInit(&items[1]);
  // Starts at 99, so the 0 checked below has to be written by Next even though nothing was
  // fetched.
  ULONG fetched = 99;
  ok_hr(S_FALSE, walk->Next(1, items, &fetched));
  ok_that(fetched == 0 && items[0].vt == VT_EMPTY);
  // The count of fetched items may be left out only when one item is asked for; with two, the
  // caller could not tell how many it got, hence E_INVALIDARG on the next line.
  ok_hr(S_FALSE, walk->Next(1, items, nullptr));
  ok_hr(E_INVALIDARG, walk->Next(2, items, nullptr));
  ok_hr(S_FALSE, walk->Next(2, items, &fetched));
  ok_that(fetched == 0);
  ok_hr(S_FALSE, walk->Skip(1));
  // Skipping nothing succeeds even at the end of the list, while skipping one item there gives
  // S_FALSE.
  ok_hr(S_OK, walk->Skip(0));
  ok_hr(S_OK, walk->Reset());
  ComPtr<IEnumVARIANT> copy;
  ok_hr(S_OK, walk->Clone(&copy));
  if (copy) ok_hr(S_FALSE, copy->Next(1, items, &fetched));
  ok_hr(E_POINTER, walk->Clone(nullptr));
}

void CheckSupportedActions(IDispatch& focuser) {
  std::printf("SupportedActions\n");
  Variant actions;
  ok_hr(S_OK,
        InvokeByName(focuser, L"SupportedActions", DISPATCH_PROPERTYGET, {}, &actions, nullptr));
  if (!ok_that((*actions).vt == VT_DISPATCH && (*actions).pdispVal != nullptr)) return;
  // Borrowed from actions, which holds the reference until this function returns.
  IDispatch& list = *(*actions).pdispVal;
  CheckEmptyList(list);
  ComPtr<_StringList> early;
  ok_hr(S_OK, list.QueryInterface(IID__StringList, &early));
  // Stays at -1 if the interface is missing or the call fails, and the check for 0 then reports
  // it.
  LONG count = -1;
  if (early) ok_hr(S_OK, early->get_Count(&count));
  ok_that(count == 0);
  BSTR item = nullptr;
  // The late-bound call had this code in its scode; through the vtable it is the HRESULT itself.
  if (early) ok_hr(static_cast<HRESULT>(0x800A0009), early->get_Item(0, &item));
  ok_that(item == nullptr);
  if (early) ok_hr(E_POINTER, early->get_Count(nullptr));
}

// Passed to the other thread by address: that thread fills it in, and the checks read it after the
// thread has ended. The starting values are none of the expected ones, so a step not reached shows
// up as a failed check.
struct SecondApartment {
  IStream* marshalled = nullptr;
  HRESULT unmarshal = E_FAIL;
  SHORT version = 0;
  VARIANT_BOOL connected = VARIANT_TRUE;
  LONG count = -1;
  HRESULT enumerated = E_FAIL;
};

// The proxies of _FocuserV3 and _StringList come from their registered Interface keys.
DWORD WINAPI RunSecondApartment(void* parameter) {
  auto& state = *static_cast<SecondApartment*>(parameter);
  // Declared first, so that every interface pointer below is released before the thread leaves its
  // apartment.
  const Apartment apartment;
  ComPtr<_FocuserV3> focuser;
  // Turns the stream into a proxy that is valid in this apartment, and releases the stream.
  state.unmarshal = ::CoGetInterfaceAndReleaseStream(state.marshalled, IID__FocuserV3, &focuser);
  if (FAILED(state.unmarshal)) return 1;
  // The results of these two calls are not looked at; a failure leaves version at 0 or connected
  // at VARIANT_TRUE, and the checks in the first apartment see that.
  focuser->get_InterfaceVersion(&state.version);
  focuser->get_Connected(&state.connected);
  ComPtr<IDispatch> actions;
  ComPtr<_StringList> list;
  // The exit code is not read either. Stopping here leaves count at -1 and enumerated at E_FAIL,
  // which tells how far the thread came.
  if (FAILED(focuser->get_SupportedActions(&actions)) || FAILED(actions.As(&list))) return 1;
  list->get_Count(&state.count);
  ComPtr<IUnknown> enumerator;
  ComPtr<IEnumVARIANT> walk;
  if (FAILED(list->_NewEnum(&enumerator)) || FAILED(enumerator.As(&walk))) return 1;
  VARIANT item;
  ::VariantInit(&item);
  ULONG fetched = 0;
  state.enumerated = walk->Next(1, &item, &fetched);
  return 0;
}

void CheckSecondApartment(IDispatch& focuser) {
  std::printf("second apartment\n");
  SecondApartment state;
  // An interface pointer may not be handed to another apartment as it is. It is marshalled here,
  // on the thread that owns the object, before the other thread starts.
  ok_hr(S_OK, ::CoMarshalInterThreadInterfaceInStream(IID__FocuserV3, &focuser, &state.marshalled));
  const win::UniqueKernelHandle owner(
      ::CreateThread(nullptr, 0, RunSecondApartment, &state, 0, nullptr));
  // A named copy, because the wait below needs the address of a handle.
  HANDLE thread = owner.get();
  if (!ok_that(thread != nullptr)) return;
  // The other apartment's calls come in as messages to this one.
  while (::MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    // The queue is emptied completely, since the wait wakes only for messages that came in after
    // the last look. Without this pump the other thread's calls would not be served, and each
    // thread would wait for the other until the 10 seconds ran out.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  // With a timeout of 0 this only asks why the loop ended: because the thread finished, or because
  // the wait timed out or failed.
  ok_that(::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0);
  ok_hr(S_OK, state.unmarshal);
  ok_that(state.version == 3);
  ok_that(state.connected == VARIANT_FALSE);
  ok_that(state.count == 0);
  ok_hr(S_FALSE, state.enumerated);
}

}  // namespace

// One object goes through all the checks, and their order matters: CheckNewVtable expects a
// DriverInfo text that depends on the Halt in CheckOldVtable. The checks after CheckNewVtable work
// on an object already disposed twice, and so also show that Dispose leaves it usable.
void RunInterfaceV3Checks() {
  WithFocuser([&](IDispatch& focuser) {
    CheckTypeLibrary(focuser);
    CheckOneDispatchForBothInterfaces(focuser);
    CheckOldVtable(focuser);
    CheckNewVtable(focuser);
    CheckOptionalRaw(focuser);
    CheckSupportedActions(focuser);
    CheckSecondApartment(focuser);
  });
}

}  // namespace pextor::test
