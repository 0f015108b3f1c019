/*
 * Drives a COM object through IDispatch alone, as a scripting client does: a ProgID becomes an
 * object, a name becomes a DISPID, and the property and method calls pack their arguments for one
 * shared Invoke. A failed HRESULT becomes an exception, so a call that returns has succeeded. Name
 * lookup is separate from the calls, which lets a caller resolve a name once and time or repeat
 * the call by its id.
 */
#include "late_bound_object.h"

#include <string>

#include "bench_failure.h"

namespace pextor::bench {

LateBoundObject LateBoundObject::Create(const wchar_t* progId) {
  CLSID clsid{};
  ThrowIfFailed(::CLSIDFromProgID(progId, &clsid), "CLSIDFromProgID(" + Narrow(progId) + ")");
  ComPtr<IDispatch> object;
  // Accepts only an in-process server, so the registered DLL must have the same bitness as this
  // program.
  ThrowIfFailed(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(object.GetAddressOf())),
                "CoCreateInstance(" + Narrow(progId) + ")");
  return LateBoundObject(std::move(object));
}

DISPID LateBoundObject::IdOf(const wchar_t* name) const {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  ThrowIfFailed(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id),
                "GetIDsOfNames(" + Narrow(name) + ")");
  return id;
}

void LateBoundObject::Get(DISPID member) const {
  DISPPARAMS none{};
  VARIANT result;
  ::VariantInit(&result);
  Invoke(member, DISPATCH_PROPERTYGET, none, &result);
  ::VariantClear(&result);
}

void LateBoundObject::Put(DISPID member, VARIANT value) const {
  // A property put has to pass its value as the named argument DISPID_PROPERTYPUT; a method's
  // argument stays unnamed.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &putId, 1, 1};
  Invoke(member, DISPATCH_PROPERTYPUT, params, nullptr);
}

void LateBoundObject::Call(DISPID member) const {
  DISPPARAMS none{};
  Invoke(member, DISPATCH_METHOD, none, nullptr);
}

void LateBoundObject::Call(DISPID member, VARIANT argument) const {
  DISPPARAMS params{&argument, nullptr, 1, 0};
  Invoke(member, DISPATCH_METHOD, params, nullptr);
}

void LateBoundObject::Invoke(DISPID member, WORD flags, DISPPARAMS& params, VARIANT* result) const {
  EXCEPINFO exception{};
  UINT argumentError = 0;
  const HRESULT hr = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                     &exception, &argumentError);
  // Copied before the strings are freed, and they are freed before the throw, or each failed call
  // would leak them. Strings that were not filled in are null, which SysFreeString ignores.
  const std::string description = Narrow(exception.bstrDescription);
  ::SysFreeString(exception.bstrSource);
  ::SysFreeString(exception.bstrDescription);
  ::SysFreeString(exception.bstrHelpFile);
  ThrowIfFailed(hr, "Invoke of member " + std::to_string(member) +
                        (description.empty() ? "" : " (" + description + ")"));
}

VARIANT Int32Argument(LONG value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = value;
  return argument;
}

VARIANT BoolArgument(bool value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_BOOL;
  // Automation's true is -1, all bits set, so a C++ bool cannot be stored directly.
  argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return argument;
}

}  // namespace pextor::bench
