/*
 * Makes late-bound calls on automation objects in two styles that share one path. The member
 * functions go through LateBoundObject::Invoke, which turns a failure into CallFailed; the free
 * functions return the HRESULT instead. Both end in InvokeRaw, which alone builds the DISPPARAMS.
 * Names are resolved to a DISPID before the call, and the VARIANTs travel as plain copies that own
 * nothing.
 */
#include "client/late_bound_object.h"

#include "client/com_scope.h"

#include <algorithm>
#include <cstdio>

namespace pextor::client {
namespace {

std::string Hex(HRESULT value) {
  // The longest text is 0x, eight digits and the terminating null, 11 characters.
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

void ThrowIfFailed(HRESULT result, const std::string& what) {
  if (FAILED(result)) throw CallFailed(result, what + " failed: " + Hex(result));
}

}  // namespace

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) return {};
  // A source length of -1 makes the count include the terminating null: "abc" gives 4, so the
  // string gets 3 characters and the second call's null lands on its own terminator.
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

LateBoundObject LateBoundObject::Create(const wchar_t* progId) {
  ComPtr<IDispatch> object;
  ThrowIfFailed(
      CreateByProgId(progId, IID_IDispatch, reinterpret_cast<void**>(object.GetAddressOf())),
      "creating " + Narrow(progId));
  return LateBoundObject(std::move(object));
}

DISPID LateBoundObject::IdOf(const wchar_t* name) const {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  ThrowIfFailed(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id),
                "GetIDsOfNames(" + Narrow(name) + ")");
  return id;
}

bool LateBoundObject::GetBool(DISPID member) const {
  Variant value;
  Invoke(member, DISPATCH_PROPERTYGET, {}, &value);
  // A value of another type, such as VT_I4 holding 1, reads as false and does not throw.
  return (*value).vt == VT_BOOL && (*value).boolVal != 0;
}

void LateBoundObject::Put(DISPID member, VARIANT value) const {
  Invoke(member, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

void LateBoundObject::Call(DISPID member) const { Invoke(member, DISPATCH_METHOD, {}, nullptr); }

void LateBoundObject::Call(DISPID member, VARIANT argument) const {
  Invoke(member, DISPATCH_METHOD, {argument}, nullptr);
}

void LateBoundObject::Invoke(DISPID member, WORD flags, std::vector<VARIANT> arguments,
                             VARIANT* result) const {
  ExceptionInfo exception;
  const HRESULT hr =
      InvokeRaw(*object_.Get(), member, flags, std::move(arguments), result, &exception);
  // Tested before the general check because DISP_E_EXCEPTION is itself a failure code; the general
  // check would report only that code and lose the object's scode and texts.
  if (hr == DISP_E_EXCEPTION) {
    throw CallFailed(exception.scode,
                     "error " + Hex(exception.scode) + " from " + Narrow(exception.bstrSource) +
                         ": " + Narrow(exception.bstrDescription),
                     Narrow(exception.bstrDescription));
  }
  ThrowIfFailed(hr, "Invoke of member " + std::to_string(member));
}

HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, void** object) {
  CLSID classId{};
  const HRESULT hr = ::CLSIDFromProgID(progId, &classId);
  // An unregistered progId ends here, with object left unwritten.
  if (FAILED(hr)) return hr;
  return ::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

DISPID DispatchId(IDispatch& object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
    return DISPID_UNKNOWN;
  }
  return id;
}

HRESULT InvokeRaw(IDispatch& object, DISPID member, WORD flags, std::vector<VARIANT> arguments,
                  VARIANT* result, EXCEPINFO* exception) {
  // DISPPARAMS holds arguments last first: a call given (a, b) passes b, a. The vector is this
  // function's own copy, so the caller's order stays as it was.
  std::reverse(arguments.begin(), arguments.end());
  // Declared at function level because params points to it until Invoke returns.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = arguments.empty() ? nullptr : arguments.data();
  params.cArgs = static_cast<UINT>(arguments.size());
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  // Receives the index of a bad argument, which is not passed on; callers see only the HRESULT.
  UINT argumentError = 0;
  return object.Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception,
                       &argumentError);
}

HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception) {
  const DISPID id = DispatchId(object, name);
  // The object is not invoked at all when the name does not resolve.
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  return InvokeRaw(object, id, flags, std::move(arguments), result, exception);
}

Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments, VARIANT* result) {
  // The arguments are cleared when the call is done, however it ends.
  const std::vector<Variant> owners(arguments.begin(), arguments.end());
  ExceptionInfo info;
  // Takes a result the caller did not ask for, so that whatever it holds is freed on return.
  Variant ignored;
  Outcome outcome;
  // Passes bitwise copies, so a BSTR argument is shared with owners, which must outlive this call.
  outcome.hr =
      InvokeByName(object, name, flags, arguments, result != nullptr ? result : &ignored, &info);
  outcome.scode = info.scode;
  // Copied out now because info frees its strings when the function returns.
  outcome.description = WideText(info.bstrDescription);
  return outcome;
}

}  // namespace pextor::client
