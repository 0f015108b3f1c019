#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace pextor::client {

using Microsoft::WRL::ComPtr;

// A failed call as the client sees it: what failed and its HRESULT, or for
// DISP_E_EXCEPTION the object's own number, source and description.
class CallFailed : public std::runtime_error {
 public:
  CallFailed(HRESULT result, const std::string& message, std::string description = {})
      : std::runtime_error(message), result_(result), description_(std::move(description)) {}
  HRESULT Result() const noexcept { return result_; }
  // The object's own description of a DISP_E_EXCEPTION; empty for other failures.
  const std::string& Description() const noexcept { return description_; }

 private:
  HRESULT result_;
  std::string description_;
};

// An automation object called the way ASCOM clients call a driver: members found by name
// with GetIDsOfNames, every call an IDispatch::Invoke, nothing bound at compile time. The
// DISPID overloads let a caller resolve a name once and call it many times.
class LateBoundObject {
 public:
  explicit LateBoundObject(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  // CoCreateInstance, in process, of the class registered for progId.
  static LateBoundObject Create(const wchar_t* progId);

  DISPID IdOf(const wchar_t* name) const;

  // A Boolean property, VBScript's way: any non-zero VT_BOOL is True.
  bool GetBool(DISPID member) const;
  void Put(DISPID member, VARIANT value) const;
  void Call(DISPID member) const;
  void Call(DISPID member, VARIANT argument) const;

  bool GetBool(const wchar_t* name) const { return GetBool(IdOf(name)); }
  void Put(const wchar_t* name, VARIANT value) const { Put(IdOf(name), value); }
  void Call(const wchar_t* name) const { Call(IdOf(name)); }
  void Call(const wchar_t* name, VARIANT argument) const { Call(IdOf(name), argument); }

  IDispatch& Object() const { return *object_.Get(); }

 private:
  void Invoke(DISPID member, WORD flags, DISPPARAMS& params, VARIANT* result) const;

  ComPtr<IDispatch> object_;
};

VARIANT BoolArgument(bool value);
VARIANT Int32Argument(LONG value);

// A wide text as UTF-8, for messages.
std::string Narrow(const wchar_t* text);

}  // namespace pextor::client
