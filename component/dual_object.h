#pragma once
#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <vector>

#include "dual_dispatch.h"
#include "ref_counted.h"
#include "type_info.h"

namespace pextor::component {

// IUnknown, IDispatch and ISupportErrorInfo of an object of this component whose dual
// interface is Interface. The IDispatch is driven by Interface's type information, so it
// answers the names of Interface and of every interface Interface derives from.
template <typename Interface>
class DualObject : public RefCounted<Interface, ISupportErrorInfo> {
 public:
  // IUnknown (AddRef and Release from RefCounted): IUnknown, IDispatch and the interfaces
  // given at construction are one and the same pointer.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || Answers(iid)) {
      *object = static_cast<Interface*>(this);
    } else if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    this->AddRef();
    return S_OK;
  }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return DualGetTypeInfoCount(count); }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return DualGetTypeInfo(typeInfo_, index, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return DualGetIDsOfNames(typeInfo_, iid, names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
    return DualInvoke(typeInfo_, static_cast<Interface*>(this), member, iid, flags, params, result,
                      exception, argumentError);
  }

  // ISupportErrorInfo: every interface of the object raises rich errors.
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    return Answers(iid) ? S_OK : S_FALSE;
  }

 protected:
  // interfaces: the IIDs the object answers besides IUnknown and IDispatch; the last one is
  // Interface's, whose type information drives the IDispatch. Throws ErrorRecord.
  explicit DualObject(std::initializer_list<IID> interfaces)
      : interfaces_(interfaces), typeInfo_(LoadDualTypeInfo(interfaces_.back())) {}
  ~DualObject() override = default;
  DualObject(const DualObject&) = delete;
  DualObject& operator=(const DualObject&) = delete;

 private:
  bool Answers(REFIID iid) const noexcept {
    for (const IID& answered : interfaces_) {
      if (IsEqualIID(iid, answered)) return true;
    }
    return false;
  }

  std::vector<IID> interfaces_;
  DualTypeInfo typeInfo_;
};

}  // namespace pextor::component
