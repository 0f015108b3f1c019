#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <utility>

namespace pextor::bench {

using Microsoft::WRL::ComPtr;

// A COM object called the way ASCOM clients call a driver: names resolved once with
// GetIDsOfNames, every call an IDispatch::Invoke. A failing call throws a BenchFailure that
// carries the driver's error description.
class LateBoundObject {
 public:
  explicit LateBoundObject(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  // "PEXTOR.Focuser" created by its programmatic id, in process.
  static LateBoundObject Create(const wchar_t* progId);

  DISPID IdOf(const wchar_t* name) const;

  // A property read whose result is not looked at beyond its success.
  void Get(DISPID member) const;
  void Put(DISPID member, VARIANT value) const;
  void Call(DISPID member) const;
  void Call(DISPID member, VARIANT argument) const;

  IDispatch& Object() const { return *object_.Get(); }

 private:
  void Invoke(DISPID member, WORD flags, DISPPARAMS& params, VARIANT* result) const;

  ComPtr<IDispatch> object_;
};

VARIANT Int32Argument(LONG value);
VARIANT BoolArgument(bool value);

}  // namespace pextor::bench
