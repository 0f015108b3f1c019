#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/variant_arguments.h"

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
  void Invoke(DISPID member, WORD flags, std::vector<VARIANT> arguments, VARIANT* result) const;

  ComPtr<IDispatch> object_;
};

// Calls that hand back what the object answered instead of throwing, for callers that
// test the answer to a bad call. Arguments are given in call order (Invoke wants them
// reversed); whoever holds them clears them, CallByName its own.

// CoCreateInstance, in process, of the class registered for progId.
HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, void** object);

// DISPID of name on object; DISPID_UNKNOWN when it does not resolve.
DISPID DispatchId(IDispatch& object, const wchar_t* name);

// One IDispatch::Invoke; a property put names its value DISPID_PROPERTYPUT.
HRESULT InvokeRaw(IDispatch& object, DISPID member, WORD flags, std::vector<VARIANT> arguments,
                  VARIANT* result, EXCEPINFO* exception);
// InvokeRaw of a member found by name; DISP_E_UNKNOWNNAME when it does not resolve.
HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception);

// What a late-bound call gave: its HRESULT and, for DISP_E_EXCEPTION, the scode and the
// description of the EXCEPINFO.
struct Outcome {
  HRESULT hr = E_FAIL;
  HRESULT scode = S_OK;
  std::wstring description;
};
// InvokeByName with the EXCEPINFO taken apart; the arguments are cleared afterwards and
// result may be null.
Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments = {}, VARIANT* result = nullptr);

// A wide text as UTF-8, for messages.
std::string Narrow(const wchar_t* text);

}  // namespace pextor::client
