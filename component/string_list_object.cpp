/*
 * Presents a string list as a COM collection. The constructor moves the list into an
 * EnumeratedTexts, which turns a text into a VARIANT on request; get_Item and the enumerators from
 * _NewEnum both draw on it. Each accessor refuses a null out pointer first.
 */
#include "string_list_object.h"

#include "bstr_text.h"
#include "com_error.h"
#include "variant_enumerator.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;

namespace {

// The texts as the enumerators hand them out: each a VT_BSTR.
class EnumeratedTexts final : public EnumeratedItems {
 public:
  explicit EnumeratedTexts(StringList list) : list_(std::move(list)) {}
  std::int32_t Count() const override { return list_.Count(); }
  // Fails as StringList::Item does for an index outside the list.
  win::UniqueVariant ItemAt(std::int32_t at) const override {
    // vt is set only after the allocation, so a throw from Item or AllocBstr leaves no VT_BSTR
    // without its string.
    win::UniqueVariant item;
    (&item)->bstrVal = AllocBstr(list_.Item(at)).release();
    (&item)->vt = VT_BSTR;
    return item;
  }

 private:
  StringList list_;
};

}  // namespace

StringListObject::StringListObject(StringList list)
    : DualObject({IID__StringList}),
      texts_(std::make_shared<const EnumeratedTexts>(std::move(list))) {}

ComPtr<IDispatch> StringListObject::Make(StringList list) {
  ComPtr<IDispatch> made;
  made.Attach(static_cast<_StringList*>(new StringListObject(std::move(list))));
  return made;
}

STDMETHODIMP StringListObject::get_Count(LONG* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  return HResultOf(IID__StringList, [&] { *pVal = texts_->Count(); });
}

STDMETHODIMP StringListObject::get_Item(LONG Index, BSTR* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  // release gives up the VARIANT without clearing it, which leaves its BSTR to the caller to free.
  return HResultOf(IID__StringList, [&] { *pVal = texts_->ItemAt(Index).release().bstrVal; });
}

STDMETHODIMP StringListObject::_NewEnum(IUnknown** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StringList, [&] { *pVal = MakeVariantEnumerator(texts_).Detach(); });
}

}  // namespace pextor::component
