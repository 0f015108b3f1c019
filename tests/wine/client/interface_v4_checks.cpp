// Interface version 4 beside _FocuserV3: the type library derives _FocuserV4 from the
// unchanged _FocuserV3, the one IDispatch answers its names after theirs, Connect and
// Disconnect do their work once and then nothing, and DeviceState is a collection of
// name/value items read early-bound, late-bound and from a second apartment. The settings
// hold "LEDEnabled" 1, so the run's calls are one connect and one disconnect.
#include "client_modes.h"

#include <cmath>
#include <string>
#include <vector>

#include "pextor_h.h"
#include "second_apartment.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

struct Slot {
  const wchar_t* name;
  INVOKEKIND kind;
};
constexpr Slot kV4Slots[] = {{L"Connect", INVOKE_FUNC},
                             {L"Disconnect", INVOKE_FUNC},
                             {L"Connecting", INVOKE_PROPERTYGET},
                             {L"DeviceState", INVOKE_PROPERTYGET}};
// _FocuserV3's vtable: IDispatch's seven, _Focuser's fifteen, its own thirteen.
constexpr UINT kSlotsBeforeV4 = 7 + 15 + 13;

std::wstring NameOf(ITypeInfo& info, MEMBERID member) {
  win::UniqueBstr name;
  info.GetDocumentation(member, name.put(), nullptr, nullptr, nullptr);
  return WideText(name.get());
}

// The UTC now as an automation date.
double LocalNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  double date = 0;
  ::SystemTimeToVariantTime(&now, &date);
  return date;
}

void CheckTypeLibrary(IDispatch& focuser) {
  std::printf("type library\n");
  ComPtr<ITypeInfo> dispatchInfo;
  ok_hr(S_OK, focuser.GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispatchInfo));
  if (!dispatchInfo) return;
  win::UniqueTypeAttr attr;
  if (!ok_hr(S_OK, dispatchInfo->GetTypeAttr(attr.put(*dispatchInfo.Get())))) return;
  ok_that(IsEqualGUID(attr->guid, IID__FocuserV4));
  ok_that(attr->wTypeFlags ==
          (TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE));

  HREFTYPE vtableType = 0;
  ComPtr<ITypeInfo> vtable;
  ok_hr(S_OK, dispatchInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableType));
  ok_hr(S_OK, dispatchInfo->GetRefTypeInfo(vtableType, &vtable));
  if (!vtable || FAILED(vtable->GetTypeAttr(attr.put(*vtable.Get())))) return;
  ok_that(attr->cFuncs == ARRAYSIZE(kV4Slots));
  ok_that(attr->cImplTypes == 1);
  const UINT functions = attr->cFuncs;
  for (UINT i = 0; i < functions && i < ARRAYSIZE(kV4Slots); ++i) {
    win::UniqueFuncDesc function;
    if (FAILED(vtable->GetFuncDesc(i, function.put(*vtable.Get())))) continue;
    const bool same = NameOf(*vtable.Get(), function->memid) == kV4Slots[i].name &&
                      function->invkind == kV4Slots[i].kind &&
                      function->oVft == static_cast<SHORT>((kSlotsBeforeV4 + i) * sizeof(void*));
    if (!ok_that(same)) std::printf("     slot %u is not %ls\n", i, kV4Slots[i].name);
  }
  // Its base is _FocuserV3, unchanged.
  HREFTYPE baseType = 0;
  ComPtr<ITypeInfo> base;
  ok_hr(S_OK, vtable->GetRefTypeOfImplType(0, &baseType));
  ok_hr(S_OK, vtable->GetRefTypeInfo(baseType, &base));
  if (base && SUCCEEDED(base->GetTypeAttr(attr.put(*base.Get())))) {
    ok_that(IsEqualGUID(attr->guid, IID__FocuserV3));
    ok_that(attr->cFuncs == 13);
  }
}

void CheckOneDispatch(IDispatch& focuser) {
  std::printf("one IDispatch for the three interfaces\n");
  for (const Slot& slot : kV4Slots) {
    const DISPID id = DispatchId(focuser, slot.name);
    if (!ok_that((id & 0xFFFF0000) == 0x60040000))
      std::printf("     %ls is 0x%lX\n", slot.name, id);
  }
  ok_that(DispatchId(focuser, L"Move") == 0x6002000D);
  ok_that(DispatchId(focuser, L"Connected") == 0x60030000);
  ComPtr<IUnknown> identity;
  ComPtr<_FocuserV4> current;
  ComPtr<IUnknown> throughCurrent;
  ok_hr(S_OK, focuser.QueryInterface(IID_IUnknown, &identity));
  ok_hr(S_OK, focuser.QueryInterface(IID__FocuserV4, &current));
  if (current) current.As(&throughCurrent);
  ok_that(throughCurrent.Get() == identity.Get());
  ComPtr<ISupportErrorInfo> supports;
  ok_hr(S_OK, focuser.QueryInterface(IID_ISupportErrorInfo, &supports));
  if (supports) ok_hr(S_OK, supports->InterfaceSupportsErrorInfo(IID__FocuserV4));
}

// Item i of a state collection: its name and value.
struct Item {
  std::wstring name;
  win::UniqueVariant value;
};

Item ItemOf(IDispatch& item) {
  Item read;
  ComPtr<_StateValue> value;
  if (!ok_hr(S_OK, item.QueryInterface(IID__StateValue, &value))) return read;
  win::UniqueBstr name;
  ok_hr(S_OK, value->get_Name(name.put()));
  read.name = WideText(name.get());
  ok_hr(S_OK, value->get_Value(read.value.put()));
  return read;
}

// Two items, "IsMoving" a Boolean equal to moving and "TimeStamp" a date within a minute
// of the local now (run in a zone hours away from UTC, so a date in UTC would be hours off).
void CheckStateItems(const std::vector<Item>& items, bool moving) {
  if (!ok_eq(items.size(), std::size_t{2}, "the number of items")) return;
  ok_that(items[0].name == L"IsMoving");
  ok_that(items[0].value->vt == VT_BOOL);
  ok_that(items[0].value->boolVal == (moving ? VARIANT_TRUE : VARIANT_FALSE));
  ok_that(items[1].name == L"TimeStamp");
  ok_that(items[1].value->vt == VT_DATE);
  const double minutesOff = std::fabs(items[1].value->date - LocalNow()) * 24 * 60;
  if (!ok_that(minutesOff < 1.0)) std::printf("     TimeStamp is %.1f minutes off\n", minutesOff);
}

void CheckEarlyBound(IDispatch& dispatch) {
  std::printf("early-bound _FocuserV4\n");
  ComPtr<_FocuserV4> focuser;
  if (!ok_hr(S_OK, dispatch.QueryInterface(IID__FocuserV4, &focuser))) return;
  VARIANT_BOOL flag = VARIANT_TRUE;
  ok_hr(S_OK, focuser->get_Connecting(&flag));
  ok_that(flag == VARIANT_FALSE);
  ok_hr(E_POINTER, focuser->get_Connecting(nullptr));
  ok_hr(E_POINTER, focuser->get_DeviceState(nullptr));

  ComPtr<IDispatch> state;
  ok_hr(S_OK, focuser->get_DeviceState(&state));
  ComPtr<_StateValueCollection> collection;
  if (!state || !ok_hr(S_OK, state.As(&collection))) return;
  LONG count = 0;
  ok_hr(S_OK, collection->get_Count(&count));
  std::vector<Item> items;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IDispatch> item;
    if (ok_hr(S_OK, collection->get_Item(i, &item)) && item) items.push_back(ItemOf(*item.Get()));
  }
  CheckStateItems(items, false);
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  ok_hr(static_cast<HRESULT>(0x800A0009), collection->get_Item(2, &none));
  ok_that(none == nullptr);
  ok_hr(static_cast<HRESULT>(0x800A0009), collection->get_Item(-1, &none));

  // For Each: the same two items, each a VT_DISPATCH.
  ComPtr<IUnknown> enumerator;
  ComPtr<IEnumVARIANT> walk;
  ok_hr(S_OK, collection->_NewEnum(&enumerator));
  if (!enumerator || !ok_hr(S_OK, enumerator.As(&walk))) return;
  VARIANT fetchedItems[3];
  for (VARIANT& v : fetchedItems) ::VariantInit(&v);
  ULONG fetched = 0;
  ok_hr(S_FALSE, walk->Next(3, fetchedItems, &fetched));
  std::vector<Item> walked;
  for (ULONG i = 0; i < fetched; ++i) {
    const win::UniqueVariant owned(fetchedItems[i]);
    if (ok_that(owned->vt == VT_DISPATCH && owned->pdispVal != nullptr)) {
      walked.push_back(ItemOf(*owned->pdispVal));
    }
  }
  CheckStateItems(walked, false);
}

// DeviceState late-bound: Count, Item(i).Name and Item(i).Value by name, as scripts read it.
void CheckLateBound(IDispatch& focuser) {
  std::printf("late-bound DeviceState\n");
  Variant state;
  ok_hr(S_OK, InvokeByName(focuser, L"DeviceState", DISPATCH_PROPERTYGET, {}, &state, nullptr));
  if (!ok_that((*state).vt == VT_DISPATCH && (*state).pdispVal != nullptr)) return;
  IDispatch& collection = *(*state).pdispVal;
  Variant count;
  ok_hr(S_OK, InvokeByName(collection, L"Count", DISPATCH_PROPERTYGET, {}, &count, nullptr));
  ok_that((*count).vt == VT_I4 && (*count).lVal == 2);
  std::vector<Item> items;
  for (LONG i = 0; i < 2; ++i) {
    Variant item;
    ok_hr(S_OK, InvokeByName(collection, L"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                             {Int32Argument(i)}, &item, nullptr));
    if (!ok_that((*item).vt == VT_DISPATCH && (*item).pdispVal != nullptr)) return;
    Variant name;
    Item read;
    ok_hr(S_OK, InvokeByName(*(*item).pdispVal, L"Name", DISPATCH_PROPERTYGET, {}, &name, nullptr));
    if (ok_that((*name).vt == VT_BSTR)) read.name = WideText((*name).bstrVal);
    ok_hr(S_OK, InvokeByName(*(*item).pdispVal, L"Value", DISPATCH_PROPERTYGET, {},
                             read.value.put(), nullptr));
    items.push_back(std::move(read));
  }
  CheckStateItems(items, false);
}

// Connect opens the controller once: a second Connect calls nothing; Disconnect closes it
// once, and a second calls nothing (the case's call log holds one of each).
void CheckConnectAndDisconnect(IDispatch& dispatch) {
  std::printf("Connect and Disconnect\n");
  ComPtr<_FocuserV4> focuser;
  if (!ok_hr(S_OK, dispatch.QueryInterface(IID__FocuserV4, &focuser))) return;
  VARIANT_BOOL connected = VARIANT_FALSE;
  ok_hr(S_OK, focuser->Connect());
  ok_hr(S_OK, focuser->get_Connected(&connected));
  ok_that(connected == VARIANT_TRUE);
  ok_hr(S_OK, focuser->Connect());
  ok_hr(S_OK, focuser->Disconnect());
  ok_hr(S_OK, focuser->get_Connected(&connected));
  ok_that(connected == VARIANT_FALSE);
  ok_hr(S_OK, focuser->Disconnect());
}

// What the second apartment saw through the proxies of _FocuserV4, _StateValueCollection and
// _StateValue, which come from their registered Interface keys.
struct SeenFromAnotherApartment {
  HRESULT asV4 = E_FAIL;
  VARIANT_BOOL connecting = VARIANT_TRUE;
  LONG count = -1;
  std::wstring firstName;
};

void ReadStateThroughProxies(IDispatch& dispatch, SeenFromAnotherApartment& seen) {
  ComPtr<_FocuserV4> focuser;
  seen.asV4 =
      dispatch.QueryInterface(IID__FocuserV4, reinterpret_cast<void**>(focuser.GetAddressOf()));
  if (FAILED(seen.asV4)) return;
  focuser->get_Connecting(&seen.connecting);
  ComPtr<IDispatch> deviceState;
  ComPtr<_StateValueCollection> collection;
  if (FAILED(focuser->get_DeviceState(&deviceState)) || FAILED(deviceState.As(&collection))) {
    return;
  }
  collection->get_Count(&seen.count);
  ComPtr<IDispatch> item;
  ComPtr<_StateValue> value;
  if (FAILED(collection->get_Item(0, &item)) || FAILED(item.As(&value))) return;
  win::UniqueBstr name;
  value->get_Name(name.put());
  seen.firstName = WideText(name.get());
}

void CheckSecondApartment(IDispatch& focuser) {
  std::printf("second apartment\n");
  SeenFromAnotherApartment seen;
  SecondApartment(focuser, 0, [&](IDispatch& marshalled) {
    ReadStateThroughProxies(marshalled, seen);
  }).Join();
  ok_hr(S_OK, seen.asV4);
  ok_eq(seen.connecting, VARIANT_FALSE);
  ok_eq(seen.count, 2L);
  ok_eq(seen.firstName, std::wstring(L"IsMoving"));
}

}  // namespace

void RunInterfaceV4Checks() {
  WithFocuser([&](IDispatch& focuser) {
    CheckTypeLibrary(focuser);
    CheckOneDispatch(focuser);
    CheckEarlyBound(focuser);
    CheckLateBound(focuser);
    CheckConnectAndDisconnect(focuser);
    CheckSecondApartment(focuser);
  });
}

}  // namespace pextor::test
