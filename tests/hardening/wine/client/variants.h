#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>

#include "com_support.h"

// Arguments for late-bound calls; the caller's vector owns them (BSTRs freed by VariantClear).
namespace pextor::hardening {

using wine_client::Long;

inline VARIANT Boolean(bool value) {
  return wine_client::Boolean(value ? VARIANT_TRUE : VARIANT_FALSE);
}

inline VARIANT Double(double value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

inline VARIANT Single(float value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

inline VARIANT Date(double value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_DATE;
  v.date = value;
  return v;
}

inline VARIANT LongLong(LONGLONG value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I8;
  v.llVal = value;
  return v;
}

inline VARIANT Text(const wchar_t* value) { return wine_client::TextArgument(value); }

// The description of the thread's rich error info, taken (and so cleared); empty when none.
inline std::wstring TakeErrorDescription() {
  wine_client::ComPtr<IErrorInfo> error;
  if (::GetErrorInfo(0, &error) != S_OK || !error) return {};
  BSTR description = nullptr;
  error->GetDescription(&description);
  const std::wstring text = wine_client::Text(description);
  ::SysFreeString(description);
  return text;
}

}  // namespace pextor::hardening
