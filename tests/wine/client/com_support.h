#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include "client/com_scope.h"

#include <string>
#include <vector>

// Helpers of the test client: the scopes of client/ and calls that return their HRESULT.
namespace pextor::wine_client {

using Microsoft::WRL::ComPtr;

using client::Apartment;
using client::ExceptionInfo;
using client::Text;
using client::Variant;

// "PEXTOR.Focuser" created the way clients do, by its programmatic id.
HRESULT CreateFocuser(REFIID iid, void** object);

// DISPID of name on object; DISPID_UNKNOWN when it does not resolve.
DISPID DispatchId(IDispatch& object, const wchar_t* name);

// Arguments for late-bound calls; whoever holds them clears them (a BSTR is freed then).
inline VARIANT Long(LONG value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

inline VARIANT Boolean(VARIANT_BOOL value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value;
  return v;
}

inline VARIANT TextArgument(const wchar_t* value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(value);
  return v;
}

// A late-bound call with the arguments given in call order (DispInvoke wants them reversed).
HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception);

}  // namespace pextor::wine_client
