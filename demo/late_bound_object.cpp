/*
 * Calls an automation object by member name. Put, GetBool and both Call forms go through Invoke,
 * which looks the name up on each call, builds the argument block and turns a failed HRESULT into
 * CallFailed. Create makes the object from its programmatic id; BoolArgument and LongArgument
 * build the VARIANTs to pass.
 */
#include "late_bound_object.h"

#include <cstdio>

namespace demo {
namespace {

std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // length counts the terminator because -1 was passed: "Link" gives 5, so the string gets 4
  // characters and the terminator falls on its own closing null. A failed conversion gives an
  // empty string.
  std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string Hex(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// Frees the strings an EXCEPINFO carries.
struct ExceptionInfo : EXCEPINFO {
  // Zeroed, so the destructor passes nulls, which SysFreeString ignores, when the callee filled
  // nothing in.
  ExceptionInfo() : EXCEPINFO{} {}
  ~ExceptionInfo() {
    ::SysFreeString(bstrSource);
    ::SysFreeString(bstrDescription);
    ::SysFreeString(bstrHelpFile);
  }
};

}  // namespace

LateBoundObject LateBoundObject::Create(const wchar_t* progId) {
  CLSID classId;
  HRESULT result = ::CLSIDFromProgID(progId, &classId);
  if (FAILED(result)) throw CallFailed("CLSIDFromProgID failed: " + Hex(result));
  ComPtr<IDispatch> object;
  result = ::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.put());
  if (FAILED(result)) throw CallFailed("CoCreateInstance failed: " + Hex(result));
  return LateBoundObject(std::move(object));
}

VARIANT LateBoundObject::Invoke(const wchar_t* name, WORD kind, VARIANT* argument) {
  DISPID member = 0;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT result = object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(result))
    throw CallFailed("GetIDsOfNames(" + Narrow(name) + ") failed: " + Hex(result));

  // A property put must name its one argument DISPID_PROPERTYPUT; gets and methods pass no named
  // argument, and a null argument makes the count 0.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS parameters = {argument, kind == DISPATCH_PROPERTYPUT ? &putId : nullptr,
                           argument ? 1u : 0u, kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  VARIANT value;
  ::VariantInit(&value);
  ExceptionInfo exception;
  UINT badArgument = 0;
  result = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, &value,
                           &exception, &badArgument);
  if (result == DISP_E_EXCEPTION) {
    // The object's own scode and texts tell more than DISP_E_EXCEPTION; they are copied into the
    // message before exception frees them.
    throw CallFailed("error " + Hex(exception.scode) + " from " + Narrow(exception.bstrSource) +
                     ": " + Narrow(exception.bstrDescription));
  }
  if (FAILED(result)) throw CallFailed("Invoke(" + Narrow(name) + ") failed: " + Hex(result));
  return value;
}

bool LateBoundObject::GetBool(const wchar_t* name) {
  VARIANT value = Invoke(name, DISPATCH_PROPERTYGET, nullptr);
  // A result of another type counts as False; no conversion is tried.
  const bool isTrue = value.vt == VT_BOOL && value.boolVal != 0;
  ::VariantClear(&value);
  return isTrue;
}

void LateBoundObject::Put(const wchar_t* name, VARIANT value) {
  Invoke(name, DISPATCH_PROPERTYPUT, &value);
}

void LateBoundObject::Call(const wchar_t* name, VARIANT argument) {
  VARIANT ignored = Invoke(name, DISPATCH_METHOD, &argument);
  ::VariantClear(&ignored);
}

void LateBoundObject::Call(const wchar_t* name) {
  VARIANT ignored = Invoke(name, DISPATCH_METHOD, nullptr);
  ::VariantClear(&ignored);
}

VARIANT BoolArgument(bool value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_BOOL;
  argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return argument;
}

VARIANT LongArgument(long value) {
  VARIANT argument;
  ::VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = value;
  return argument;
}

}  // namespace demo
