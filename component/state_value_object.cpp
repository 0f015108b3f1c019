/*
 * Serves one name and value, fixed at construction, through COM getters. Each getter refuses a
 * null out pointer, then empties the result before the step that may fail.
 */
#include "state_value_object.h"

#include <utility>

#include "bstr_text.h"
#include "com_error.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;

StateValueObject::StateValueObject(std::string name, win::UniqueVariant value)
    : DualObject({IID__StateValue}), name_(std::move(name)), value_(std::move(value)) {}

ComPtr<IDispatch> StateValueObject::Make(std::string name, win::UniqueVariant value) {
  ComPtr<IDispatch> made;
  made.Attach(static_cast<_StateValue*>(new StateValueObject(std::move(name), std::move(value))));
  return made;
}

STDMETHODIMP StateValueObject::get_Name(BSTR* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StateValue, [&] { *pVal = AllocBstr(name_).release(); });
}

STDMETHODIMP StateValueObject::get_Value(VARIANT* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  ::VariantInit(pVal);
  // A string is duplicated and an object gets a further reference, so the caller clears its copy
  // without touching value_.
  const HRESULT copied = ::VariantCopy(pVal, &value_);
  return FAILED(copied) ? PlainFailure(copied) : S_OK;
}

}  // namespace pextor::component
