#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <atomic>
#include <memory>

#include "driver/string_list.h"
#include "module.h"
#include "pextor_h.h"
#include "type_info.h"

namespace pextor::component {

// The COM face of a StringList: the collection _StringList (Count, Item, _NewEnum) that
// scripts walk with For Each or an Enumerator. Adapter only.
class StringListObject final : public _StringList, public ISupportErrorInfo {
 public:
  // A new collection holding list. Throws ErrorRecord or std::bad_alloc.
  static Microsoft::WRL::ComPtr<IDispatch> Make(StringList list);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

  // _StringList
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Item(LONG Index, BSTR* pVal) override;
  STDMETHODIMP _NewEnum(IUnknown** pVal) override;

  // ISupportErrorInfo
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

 private:
  explicit StringListObject(StringList list);
  ~StringListObject() = default;

  ModuleLock moduleLock_;
  std::atomic<ULONG> references_{1};
  DualTypeInfo typeInfo_;
  std::shared_ptr<const StringList> list_;  // shared with the enumerators handed out
};

}  // namespace pextor::component
