#include "string_list_object.h"

#include "bstr_text.h"
#include "com_error.h"
#include "dual_dispatch.h"
#include "string_enumerator.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;

StringListObject::StringListObject(StringList list)
    : typeInfo_(LoadDualTypeInfo(IID__StringList)),
      list_(std::make_shared<const StringList>(std::move(list))) {}

ComPtr<IDispatch> StringListObject::Make(StringList list) {
  ComPtr<IDispatch> made;
  made.Attach(static_cast<_StringList*>(new StringListObject(std::move(list))));
  return made;
}

STDMETHODIMP StringListObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, IID__StringList)) {
    *object = static_cast<_StringList*>(this);
  } else if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
    *object = static_cast<ISupportErrorInfo*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) StringListObject::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) StringListObject::Release() {
  const ULONG remaining = --references_;
  if (remaining == 0) delete this;
  return remaining;
}

STDMETHODIMP StringListObject::GetTypeInfoCount(UINT* count) { return DualGetTypeInfoCount(count); }

STDMETHODIMP StringListObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return DualGetTypeInfo(typeInfo_, index, info);
}

STDMETHODIMP StringListObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                             DISPID* ids) {
  return DualGetIDsOfNames(typeInfo_, iid, names, count, ids);
}

STDMETHODIMP StringListObject::Invoke(DISPID member, REFIID iid, LCID, WORD flags,
                                      DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                      UINT* argumentError) {
  return DualInvoke(typeInfo_, static_cast<_StringList*>(this), member, iid, flags, params, result,
                    exception, argumentError);
}

STDMETHODIMP StringListObject::get_Count(LONG* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  return Guarded(IID__StringList, [&] { *pVal = list_->Count(); });
}

STDMETHODIMP StringListObject::get_Item(LONG Index, BSTR* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return Guarded(IID__StringList, [&] { *pVal = AllocBstr(list_->Item(Index)); });
}

STDMETHODIMP StringListObject::_NewEnum(IUnknown** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return Guarded(IID__StringList, [&] { *pVal = MakeStringEnumerator(list_).Detach(); });
}

STDMETHODIMP StringListObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, IID__StringList) ? S_OK : S_FALSE;
}

}  // namespace pextor::component
