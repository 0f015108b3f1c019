#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string_view>

#include "component_ports.h"
#include "driver/focuser.h"
#include "dual_object.h"
#include "interface_call_log.h"
#include "pextor_h.h"

namespace pextor::component {

// The COM face of one pextor::Focuser: the dual interface _FocuserV4, which begins with
// _FocuserV3 and that with the published _Focuser. Its one IDispatch is driven by
// _FocuserV4's type information, so every name of the three interfaces resolves, with
// _Focuser's DISPIDs. Adapter only: every member hands the call to the core, and what the
// core throws becomes the call's HRESULT and error info; while the diagnostic log is on,
// each call is written to it.
class FocuserObject final : public DualObject<_FocuserV4> {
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

  // _FocuserV4, in slot order
  STDMETHODIMP Connect() override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP get_Connecting(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_DeviceState(IDispatch** pVal) override;

 private:
  FocuserObject();
  ~FocuserObject() override = default;

  // The one wrapper of every member: the object kept alive for the whole call (a last
  // Release re-entered during it frees nothing under it), body inside HResultOf, its failure
  // raised for iid, and
  // while the diagnostic log is on the call's line: member, the arguments args, the result
  // as shown() gives it, the time.
  template <typename Body, typename Show, typename... Args>
  HRESULT Call(REFIID iid, std::string_view member, Body&& body, Show&& show,
               const Args&... args) noexcept;
  // Stores what read() returns in *out; E_POINTER for a null out.
  template <typename Out, typename Read, typename... Args>
  HRESULT Get(REFIID iid, Out* out, std::string_view member, Read&& read,
              const Args&... args) noexcept;
  // The members of _Focuser, of _FocuserV3 and of _FocuserV4. A failed call of the later
  // interfaces hands back no text or object: the out-pointer is cleared first.
  template <typename Out, typename Read, typename... Args>
  HRESULT Get(Out* out, std::string_view member, Read&& read, const Args&... args) noexcept;
  template <typename Out, typename Read, typename... Args>
  HRESULT GetV3(Out* out, std::string_view member, Read&& read, const Args&... args) noexcept;
  template <typename Out, typename Read, typename... Args>
  HRESULT GetV4(Out* out, std::string_view member, Read&& read, const Args&... args) noexcept;
  template <typename Body, typename... Args>
  HRESULT Run(REFIID iid, std::string_view member, Body&& body, const Args&... args) noexcept;

  // First, so gone last: the process's last object waits for a move still running.
  FocuserCount count_;
  // Before focuser_, which keeps a reference to the dialog; the dialog stores through ports_.
  ComponentPorts ports_;
  ComponentSetupDialog setupDialog_{ports_};
  Focuser focuser_;
  InterfaceCallLog calls_;
};

}  // namespace pextor::component
