#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "driver/string_list.h"
#include "dual_object.h"
#include "pextor_h.h"
#include "variant_enumerator.h"

namespace pextor::component {

// The COM face of a StringList: the collection _StringList (Count, Item, _NewEnum) that
// scripts walk with For Each or an Enumerator. Adapter only.
class StringListObject final : public DualObject<_StringList> {
 public:
  // A new collection holding list. Throws ErrorRecord or std::bad_alloc.
  static Microsoft::WRL::ComPtr<IDispatch> Make(StringList list);

  // _StringList
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Item(LONG Index, BSTR* pVal) override;
  STDMETHODIMP _NewEnum(IUnknown** pVal) override;

 private:
  explicit StringListObject(StringList list);
  ~StringListObject() override = default;

  // The list, shared with the enumerators handed out.
  std::shared_ptr<const EnumeratedItems> texts_;
};

}  // namespace pextor::component
