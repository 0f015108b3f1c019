#include "client/late_bound_object.h"

#include "client/com_scope.h"

#include <cstdio>

namespace pextor::client {
namespace {

std::string Hex(HRESULT value) {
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
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

LateBoundObject LateBoundObject::Create(const wchar_t* progId) {
  CLSID classId{};
  ThrowIfFailed(::CLSIDFromProgID(progId, &classId), "CLSIDFromProgID(" + Narrow(progId) + ")");
  ComPtr<IDispatch> object;
  ThrowIfFailed(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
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

bool LateBoundObject::GetBool(DISPID member) const {
  DISPPARAMS none{};
  VARIANT value;
  ::VariantInit(&value);
  Invoke(member, DISPATCH_PROPERTYGET, none, &value);
  const bool isTrue = value.vt == VT_BOOL && value.boolVal != 0;
  ::VariantClear(&value);
  return isTrue;
}

void LateBoundObject::Put(DISPID member, VARIANT value) const {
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
  ExceptionInfo exception;
  UINT argumentError = 0;
  const HRESULT hr = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                     &exception, &argumentError);
  if (hr == DISP_E_EXCEPTION) {
    throw CallFailed(exception.scode,
                     "error " + Hex(exception.scode) + " from " + Narrow(exception.bstrSource) +
                         ": " + Narrow(exception.bstrDescription),
                     Narrow(exception.bstrDescription));
  }
  ThrowIfFailed(hr, "Invoke of member " + std::to_string(member));
}

VARIANT BoolArgument(bool value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_BOOL;
  argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return argument;
}

VARIANT Int32Argument(LONG value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = value;
  return argument;
}

}  // namespace pextor::client
