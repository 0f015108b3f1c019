#pragma once
#include <windows.h>
#include <oaidl.h>

// Arguments for late-bound calls, by value; whoever holds one clears it (VariantClear frees a
// BSTR). A call that takes a std::vector<VARIANT> clears them itself.
namespace pextor::client {

// A VARIANT of the given type, its value set by fill.
template <typename Fill>
VARIANT MadeArgument(VARTYPE type, Fill fill) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = type;
  fill(v);
  return v;
}

inline VARIANT Int32Argument(LONG value) {
  return MadeArgument(VT_I4, [&](VARIANT& v) { v.lVal = value; });
}
inline VARIANT BoolArgument(bool value) {
  return MadeArgument(VT_BOOL,
                      [&](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
}
inline VARIANT TextArgument(const wchar_t* value) {
  return MadeArgument(VT_BSTR, [&](VARIANT& v) { v.bstrVal = ::SysAllocString(value); });
}
inline VARIANT DoubleArgument(double value) {
  return MadeArgument(VT_R8, [&](VARIANT& v) { v.dblVal = value; });
}
inline VARIANT SingleArgument(float value) {
  return MadeArgument(VT_R4, [&](VARIANT& v) { v.fltVal = value; });
}
inline VARIANT DateArgument(double value) {
  return MadeArgument(VT_DATE, [&](VARIANT& v) { v.date = value; });
}
inline VARIANT Int64Argument(LONGLONG value) {
  return MadeArgument(VT_I8, [&](VARIANT& v) { v.llVal = value; });
}

}  // namespace pextor::client
