/*
 * Calls a member by name through IDispatch and gathers the HRESULT with the exception's scode and
 * text in one Outcome.
 */
#include "late_bound_call.h"

#include "com_support.h"

namespace pextor::hardening {

Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments, VARIANT* result) {
  wine_client::ExceptionInfo info;
  wine_client::Variant ignored;
  Outcome outcome;
  outcome.hr = wine_client::InvokeByName(object, name, flags, arguments,
                                         result != nullptr ? result : &ignored, &info);
  outcome.scode = info.scode;
  outcome.description = wine_client::Text(info.bstrDescription);
  // The vector's copies are shallow, so this also frees what the caller's variants refer to.
  for (VARIANT& argument : arguments) ::VariantClear(&argument);
  return outcome;
}

}  // namespace pextor::hardening
