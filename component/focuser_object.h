#pragma once
#include <windows.h>
#include <oaidl.h>

#include "component_ports.h"
#include "driver/focuser.h"
#include "dual_object.h"
#include "pextor_h.h"

namespace pextor::component {

// The COM face of one pextor::Focuser: the dual interface _FocuserV3, which begins with the
// published _Focuser. Its one IDispatch is driven by _FocuserV3's type information, so every
// name of both interfaces resolves, with _Focuser's DISPIDs. Adapter only: every member hands
// the call to the core, and what the core throws becomes the call's HRESULT and error info.
class FocuserObject final : public DualObject<_FocuserV3> {
 public:
  // Builds the object (and with it the core, which registers the driver in the profile)
  // and hands out its iid interface.
  static HRESULT Create(REFIID iid, void** object) noexcept;

  // _Focuser, in slot order
  STDMETHODIMP get_Absolute(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_IsMoving(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_Link(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_Link(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_MaxIncrement(LONG* pVal) override;
  STDMETHODIMP get_MaxStep(LONG* pVal) override;
  STDMETHODIMP get_Position(LONG* pVal) override;
  STDMETHODIMP get_StepSize(DOUBLE* pVal) override;
  STDMETHODIMP get_TempComp(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_TempComp(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_TempCompAvailable(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_Temperature(DOUBLE* pVal) override;
  STDMETHODIMP Halt() override;
  STDMETHODIMP Move(LONG Position) override;
  STDMETHODIMP SetupDialog() override;

  // _FocuserV3, in slot order
  STDMETHODIMP get_Connected(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_Connected(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_Description(BSTR* pVal) override;
  STDMETHODIMP get_DriverInfo(BSTR* pVal) override;
  STDMETHODIMP get_DriverVersion(BSTR* pVal) override;
  STDMETHODIMP get_InterfaceVersion(SHORT* pVal) override;
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP get_SupportedActions(IDispatch** pVal) override;
  STDMETHODIMP Action(BSTR ActionName, BSTR ActionParameters, BSTR* pVal) override;
  STDMETHODIMP CommandBlind(BSTR Command, VARIANT_BOOL Raw) override;
  STDMETHODIMP CommandBool(BSTR Command, VARIANT_BOOL Raw, VARIANT_BOOL* pVal) override;
  STDMETHODIMP CommandString(BSTR Command, VARIANT_BOOL Raw, BSTR* pVal) override;
  STDMETHODIMP Dispose() override;

 private:
  FocuserObject();
  ~FocuserObject() override = default;

  // Stores what read() returns in *out; E_POINTER for a null out. iid: the interface that
  // declares the member, named in the error info.
  template <typename Out, typename Read>
  HRESULT Get(Out* out, Read&& read, REFIID iid = IID__Focuser) noexcept;
  template <typename Body>
  HRESULT Run(Body&& body, REFIID iid = IID__Focuser) noexcept;
  // The same for the members _FocuserV3 adds.
  template <typename Out, typename Read>
  HRESULT GetV3(Out* out, Read&& read) noexcept;
  template <typename Body>
  HRESULT RunV3(Body&& body) noexcept;

  // Before focuser_, which keeps a reference to the dialog; the dialog stores through ports_.
  ComponentPorts ports_;
  ComponentSetupDialog setupDialog_{ports_};
  Focuser focuser_;
};

}  // namespace pextor::component
