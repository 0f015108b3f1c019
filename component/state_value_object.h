#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <string>

#include "dual_object.h"
#include "pextor_h.h"
#include "platform/windows/unique_handles.h"

namespace pextor::component {

// One name and its value, an item of DeviceState's collection (_StateValue). Adapter only.
class StateValueObject final : public DualObject<_StateValue> {
 public:
  // Takes value over. Throws ErrorRecord or std::bad_alloc.
  static Microsoft::WRL::ComPtr<IDispatch> Make(std::string name, win::UniqueVariant value);

  // _StateValue
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP get_Value(VARIANT* pVal) override;

 private:
  StateValueObject(std::string name, win::UniqueVariant value);
  ~StateValueObject() override = default;

  const std::string name_;
  win::UniqueVariant value_;  // copied out, never changed
};

}  // namespace pextor::component
