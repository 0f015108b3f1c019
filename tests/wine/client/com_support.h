#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include "client/com_scope.h"
#include "client/late_bound_object.h"

#include <cstdint>
#include <string>
#include <vector>

// Helpers of the test client: the scopes of client/ and calls that return their HRESULT.
namespace pextor::wine_client {

using Microsoft::WRL::ComPtr;

using client::Apartment;
using client::ExceptionInfo;
using client::Variant;
using client::WideText;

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

// What a late-bound call gave: its HRESULT and, for DISP_E_EXCEPTION, the scode and the
// description of the EXCEPINFO.
struct Outcome {
  HRESULT hr = E_FAIL;
  HRESULT scode = S_OK;
  std::wstring description;
};

// InvokeByName with the EXCEPINFO taken apart; the arguments are freed afterwards and
// result may be null.
Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments = {}, VARIANT* result = nullptr);

using client::BoolArgument;
using client::Int32Argument;

// The stand-in controller library's log (PEXTOR_SIM_LOG): "<microseconds> <EntryPoint>
// [<argument>]" a line.
struct LoggedCall {
  std::int64_t microseconds = 0;
  std::string entryPoint;
};
std::vector<LoggedCall> ReadCallLog();

}  // namespace pextor::wine_client
