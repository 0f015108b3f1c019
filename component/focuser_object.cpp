#include "focuser_object.h"

#include <new>

#include "com_error.h"
#include "dispatch_arguments.h"

namespace pextor::component {

namespace {

// Holds a reference on the object while a member hands control to a message loop, during
// which a re-entrant call could release the client's last reference.
class KeepAlive {
 public:
  explicit KeepAlive(IUnknown& object) noexcept : object_(object) { object_.AddRef(); }
  ~KeepAlive() { object_.Release(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  IUnknown& object_;
};

}  // namespace

FocuserObject::FocuserObject() : typeInfo_(LoadFocuserTypeInfo()), focuser_(ports_) {}

HRESULT FocuserObject::Create(REFIID iid, void** object) noexcept {
  FocuserObject* created = nullptr;
  const HRESULT hr = Guarded(IID__Focuser, [&] { created = new FocuserObject(); });
  if (FAILED(hr)) return hr;
  const HRESULT query = created->QueryInterface(iid, object);
  created->Release();
  return query;
}

STDMETHODIMP FocuserObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, IID__Focuser)) {
    *object = static_cast<_Focuser*>(this);
  } else if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
    *object = static_cast<ISupportErrorInfo*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) FocuserObject::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) FocuserObject::Release() {
  const ULONG remaining = --references_;
  if (remaining == 0) delete this;
  return remaining;
}

STDMETHODIMP FocuserObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

STDMETHODIMP FocuserObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return typeInfo_.dispatch.CopyTo(info);
}

STDMETHODIMP FocuserObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  // The type library's lookup writes through both without looking.
  if (names == nullptr || ids == nullptr) return E_INVALIDARG;
  return ::DispGetIDsOfNames(typeInfo_.dispatch.Get(), names, count, ids);
}

STDMETHODIMP FocuserObject::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT checked =
      CheckArguments(*typeInfo_.vtable.Get(), member, flags, params, argumentError);
  if (FAILED(checked)) return checked;
  return ::DispInvoke(static_cast<_Focuser*>(this), typeInfo_.vtable.Get(), member, flags, params,
                      result, exception, argumentError);
}

template <typename Out, typename Read>
HRESULT FocuserObject::Get(Out* out, Read&& read) noexcept {
  if (out == nullptr) return PlainFailure(E_POINTER);
  return Guarded(IID__Focuser, [&] { *out = read(); });
}

template <typename Body>
HRESULT FocuserObject::Run(Body&& body) noexcept {
  return Guarded(IID__Focuser, body);
}

STDMETHODIMP FocuserObject::get_Absolute(VARIANT_BOOL* pVal) {
  return Get(pVal, [&] { return focuser_.Absolute(); });
}

STDMETHODIMP FocuserObject::get_IsMoving(VARIANT_BOOL* pVal) {
  return Get(pVal, [&] { return focuser_.IsMoving(); });
}

STDMETHODIMP FocuserObject::get_Link(VARIANT_BOOL* pVal) {
  return Get(pVal, [&] { return focuser_.Link(); });
}

STDMETHODIMP FocuserObject::put_Link(VARIANT_BOOL newVal) {
  return Run([&] { focuser_.Link(newVal); });
}

STDMETHODIMP FocuserObject::get_MaxIncrement(LONG* pVal) {
  return Get(pVal, [&] { return focuser_.MaxIncrement(); });
}

STDMETHODIMP FocuserObject::get_MaxStep(LONG* pVal) {
  return Get(pVal, [&] { return focuser_.MaxStep(); });
}

STDMETHODIMP FocuserObject::get_Position(LONG* pVal) {
  return Get(pVal, [&] { return focuser_.Position(); });
}

STDMETHODIMP FocuserObject::get_StepSize(DOUBLE* pVal) {
  return Get(pVal, [&] { return focuser_.StepSize(); });
}

STDMETHODIMP FocuserObject::get_TempComp(VARIANT_BOOL* pVal) {
  return Get(pVal, [&] { return focuser_.TempComp(); });
}

STDMETHODIMP FocuserObject::put_TempComp(VARIANT_BOOL newVal) {
  return Run([&] { focuser_.TempComp(newVal); });
}

STDMETHODIMP FocuserObject::get_TempCompAvailable(VARIANT_BOOL* pVal) {
  return Get(pVal, [&] { return focuser_.TempCompAvailable(); });
}

STDMETHODIMP FocuserObject::get_Temperature(DOUBLE* pVal) {
  return Get(pVal, [&] { return focuser_.Temperature(); });
}

STDMETHODIMP FocuserObject::Halt() {
  return Run([&] { focuser_.Halt(); });
}

STDMETHODIMP FocuserObject::Move(LONG Position) {
  const KeepAlive self(*static_cast<_Focuser*>(this));
  return Run([&] { focuser_.Move(Position); });
}

STDMETHODIMP FocuserObject::SetupDialog() {
  const KeepAlive self(*static_cast<_Focuser*>(this));
  return Run([&] { focuser_.SetupDialog(); });
}

STDMETHODIMP FocuserObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, IID__Focuser) ? S_OK : S_FALSE;
}

}  // namespace pextor::component
