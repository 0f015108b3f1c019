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

// A VARIANT of the given type, its value set by fill.
template <typename Fill>
VARIANT Made(VARTYPE type, Fill fill) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = type;
  fill(v);
  return v;
}

inline VARIANT Double(double value) {
  return Made(VT_R8, [&](VARIANT& v) { v.dblVal = value; });
}
inline VARIANT Single(float value) {
  return Made(VT_R4, [&](VARIANT& v) { v.fltVal = value; });
}
inline VARIANT Date(double value) {
  return Made(VT_DATE, [&](VARIANT& v) { v.date = value; });
}
inline VARIANT LongLong(LONGLONG value) {
  return Made(VT_I8, [&](VARIANT& v) { v.llVal = value; });
}

inline VARIANT Text(const wchar_t* value) { return wine_client::TextArgument(value); }

// The description of the thread's rich error info, taken (and so cleared); empty when none.
inline std::wstring TakeErrorDescription() {
  wine_client::ComPtr<IErrorInfo> error;
  if (::GetErrorInfo(0, &error) != S_OK || !error) return {};
  BSTR description = nullptr;
  error->GetDescription(&description);
  const std::wstring text = wine_client::WideText(description);
  ::SysFreeString(description);
  return text;
}

}  // namespace pextor::hardening
