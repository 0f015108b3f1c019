#include "focuser_object.h"

#include <new>

#include "bstr_text.h"
#include "com_error.h"
#include "dual_dispatch.h"
#include "string_list_object.h"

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

FocuserObject::FocuserObject() : typeInfo_(LoadDualTypeInfo(IID__FocuserV3)), focuser_(ports_) {}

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
      IsEqualIID(iid, IID__Focuser) || IsEqualIID(iid, IID__FocuserV3)) {
    *object = static_cast<_FocuserV3*>(this);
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

STDMETHODIMP FocuserObject::GetTypeInfoCount(UINT* count) { return DualGetTypeInfoCount(count); }

STDMETHODIMP FocuserObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return DualGetTypeInfo(typeInfo_, index, info);
}

STDMETHODIMP FocuserObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) {
  return DualGetIDsOfNames(typeInfo_, iid, names, count, ids);
}

STDMETHODIMP FocuserObject::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  return DualInvoke(typeInfo_, static_cast<_FocuserV3*>(this), member, iid, flags, params, result,
                    exception, argumentError);
}

template <typename Out, typename Read>
HRESULT FocuserObject::Get(Out* out, Read&& read, REFIID iid) noexcept {
  if (out == nullptr) return PlainFailure(E_POINTER);
  return Guarded(iid, [&] { *out = read(); });
}

template <typename Body>
HRESULT FocuserObject::Run(Body&& body, REFIID iid) noexcept {
  return Guarded(iid, body);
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
  const KeepAlive self(*static_cast<_FocuserV3*>(this));
  return Run([&] { focuser_.Move(Position); });
}

STDMETHODIMP FocuserObject::SetupDialog() {
  const KeepAlive self(*static_cast<_FocuserV3*>(this));
  return Run([&] { focuser_.SetupDialog(); });
}

STDMETHODIMP FocuserObject::get_Connected(VARIANT_BOOL* pVal) {
  return Get(
      pVal, [&] { return focuser_.Connected(); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::put_Connected(VARIANT_BOOL newVal) {
  return Run([&] { focuser_.Connected(newVal); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_Description(BSTR* pVal) {
  return Get(
      pVal, [&] { return AllocBstr(focuser_.Description()); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_DriverInfo(BSTR* pVal) {
  return Get(
      pVal, [&] { return AllocBstr(focuser_.DriverInfo()); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_DriverVersion(BSTR* pVal) {
  return Get(
      pVal, [&] { return AllocBstr(focuser_.DriverVersion()); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_InterfaceVersion(SHORT* pVal) {
  return Get(
      pVal, [&] { return focuser_.InterfaceVersion(); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_Name(BSTR* pVal) {
  return Get(
      pVal, [&] { return AllocBstr(focuser_.Name()); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::get_SupportedActions(IDispatch** pVal) {
  return Get(
      pVal, [&] { return StringListObject::Make(focuser_.SupportedActions()).Detach(); },
      IID__FocuserV3);
}

STDMETHODIMP FocuserObject::Action(BSTR ActionName, BSTR ActionParameters, BSTR* pVal) {
  return Get(
      pVal,
      [&] {
        return AllocBstr(focuser_.Action(TextOfBstr(ActionName), TextOfBstr(ActionParameters)));
      },
      IID__FocuserV3);
}

STDMETHODIMP FocuserObject::CommandBlind(BSTR Command, VARIANT_BOOL Raw) {
  return Run([&] { focuser_.CommandBlind(TextOfBstr(Command), Raw); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::CommandBool(BSTR Command, VARIANT_BOOL Raw, VARIANT_BOOL* pVal) {
  return Get(
      pVal, [&] { return focuser_.CommandBool(TextOfBstr(Command), Raw); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::CommandString(BSTR Command, VARIANT_BOOL Raw, BSTR* pVal) {
  return Get(
      pVal, [&] { return AllocBstr(focuser_.CommandString(TextOfBstr(Command), Raw)); },
      IID__FocuserV3);
}

STDMETHODIMP FocuserObject::Dispose() {
  return Run([&] { focuser_.Dispose(); }, IID__FocuserV3);
}

STDMETHODIMP FocuserObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, IID__Focuser) || IsEqualIID(iid, IID__FocuserV3) ? S_OK : S_FALSE;
}

}  // namespace pextor::component
