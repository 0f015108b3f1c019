#include "string_list_object.h"

#include "bstr_text.h"
#include "com_error.h"
#include "string_enumerator.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;

StringListObject::StringListObject(StringList list)
    : DualObject({IID__StringList}), list_(std::make_shared<const StringList>(std::move(list))) {}

ComPtr<IDispatch> StringListObject::Make(StringList list) {
  ComPtr<IDispatch> made;
  made.Attach(static_cast<_StringList*>(new StringListObject(std::move(list))));
  return made;
}

STDMETHODIMP StringListObject::get_Count(LONG* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  return HResultOf(IID__StringList, [&] { *pVal = list_->Count(); });
}

STDMETHODIMP StringListObject::get_Item(LONG Index, BSTR* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StringList, [&] { *pVal = AllocBstr(list_->Item(Index)).release(); });
}

STDMETHODIMP StringListObject::_NewEnum(IUnknown** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StringList, [&] { *pVal = MakeStringEnumerator(list_).Detach(); });
}

}  // namespace pextor::component
