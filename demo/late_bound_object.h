#pragma once
#include <windows.h>
#include <oaidl.h>

#include <stdexcept>
#include <string>

#include "com_ptr.h"

namespace demo {

// A failed call as the client sees it: the HRESULT and, for DISP_E_EXCEPTION, the
// object's own number, source and description.
class CallFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An automation object called the way ASCOM clients call drivers: members found by name
// with GetIDsOfNames and called with Invoke, nothing bound at compile time.
class LateBoundObject {
 public:
  // CoCreateInstance of the class registered for the programmatic id.
  static LateBoundObject Create(const wchar_t* progId);
  explicit LateBoundObject(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  // A Boolean property, VBScript's way: any non-zero VT_BOOL is True.
  bool GetBool(const wchar_t* name);
  void Put(const wchar_t* name, VARIANT value);
  void Call(const wchar_t* name, VARIANT argument);
  void Call(const wchar_t* name);

  IDispatch* Dispatch() const { return object_.get(); }

 private:
  VARIANT Invoke(const wchar_t* name, WORD kind, VARIANT* argument);

  ComPtr<IDispatch> object_;
};

VARIANT BoolArgument(bool value);
VARIANT LongArgument(long value);

}  // namespace demo
