#include "focuser_object.h"

#include <new>
#include <utility>

#include "bstr_text.h"
#include "com_error.h"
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

FocuserObject::FocuserObject() : DualObject({IID__Focuser, IID__FocuserV3}), focuser_(ports_) {}

HRESULT FocuserObject::Create(REFIID iid, void** object) noexcept {
  FocuserObject* created = nullptr;
  const HRESULT hr = HResultOf(IID__Focuser, [&] { created = new FocuserObject(); });
  if (FAILED(hr)) return hr;
  const HRESULT query = created->QueryInterface(iid, object);
  created->Release();
  return query;
}

template <typename Out, typename Read>
HRESULT FocuserObject::Get(Out* out, Read&& read, REFIID iid) noexcept {
  if (out == nullptr) return PlainFailure(E_POINTER);
  return HResultOf(iid, [&] { *out = read(); });
}

template <typename Body>
HRESULT FocuserObject::Run(Body&& body, REFIID iid) noexcept {
  return HResultOf(iid, body);
}

template <typename Out, typename Read>
HRESULT FocuserObject::GetV3(Out* out, Read&& read) noexcept {
  // A failed call hands back no text or object: the out-pointer is cleared first.
  if (out != nullptr) *out = Out{};
  return Get(out, std::forward<Read>(read), IID__FocuserV3);
}

template <typename Body>
HRESULT FocuserObject::RunV3(Body&& body) noexcept {
  return Run(std::forward<Body>(body), IID__FocuserV3);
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
  return GetV3(pVal, [&] { return focuser_.Connected(); });
}

STDMETHODIMP FocuserObject::put_Connected(VARIANT_BOOL newVal) {
  return RunV3([&] { focuser_.Connected(newVal); });
}

STDMETHODIMP FocuserObject::get_Description(BSTR* pVal) {
  return GetV3(pVal, [&] { return AllocBstr(focuser_.Description()).release(); });
}

STDMETHODIMP FocuserObject::get_DriverInfo(BSTR* pVal) {
  return GetV3(pVal, [&] { return AllocBstr(focuser_.DriverInfo()).release(); });
}

STDMETHODIMP FocuserObject::get_DriverVersion(BSTR* pVal) {
  return GetV3(pVal, [&] { return AllocBstr(focuser_.DriverVersion()).release(); });
}

STDMETHODIMP FocuserObject::get_InterfaceVersion(SHORT* pVal) {
  return GetV3(pVal, [&] { return focuser_.InterfaceVersion(); });
}

STDMETHODIMP FocuserObject::get_Name(BSTR* pVal) {
  return GetV3(pVal, [&] { return AllocBstr(focuser_.Name()).release(); });
}

STDMETHODIMP FocuserObject::get_SupportedActions(IDispatch** pVal) {
  return GetV3(pVal, [&] { return StringListObject::Make(focuser_.SupportedActions()).Detach(); });
}

STDMETHODIMP FocuserObject::Action(BSTR ActionName, BSTR ActionParameters, BSTR* pVal) {
  return GetV3(pVal, [&] {
    return AllocBstr(focuser_.Action(TextOfBstr(ActionName), TextOfBstr(ActionParameters)))
        .release();
  });
}

STDMETHODIMP FocuserObject::CommandBlind(BSTR Command, VARIANT_BOOL Raw) {
  return RunV3([&] { focuser_.CommandBlind(TextOfBstr(Command), Raw); });
}

STDMETHODIMP FocuserObject::CommandBool(BSTR Command, VARIANT_BOOL Raw, VARIANT_BOOL* pVal) {
  return GetV3(pVal, [&] { return focuser_.CommandBool(TextOfBstr(Command), Raw); });
}

STDMETHODIMP FocuserObject::CommandString(BSTR Command, VARIANT_BOOL Raw, BSTR* pVal) {
  return GetV3(
      pVal, [&] { return AllocBstr(focuser_.CommandString(TextOfBstr(Command), Raw)).release(); });
}

STDMETHODIMP FocuserObject::Dispose() {
  return RunV3([&] { focuser_.Dispose(); });
}

}  // namespace pextor::component
