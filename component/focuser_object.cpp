/*
 * Exposes the focuser core to COM clients. Each member passes a small lambda to Get, GetV3, GetV4
 * or Run, or directly to Call, and they all end in Call, which holds a reference on the object,
 * runs the lambda inside HResultOf and, if the call log wants it, writes a line with arguments,
 * outcome and duration. A null out-pointer is refused before Call, so such a call runs nothing in
 * the core and leaves no line. The interface IID given along the way is the one an error is raised
 * for.
 */
#include "focuser_object.h"

#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "bstr_text.h"
#include "com_error.h"
#include "device_state_object.h"
#include "platform/diagnostic_text.h"
#include "platform/error_record.h"
#include "string_list_object.h"

namespace pextor::component {

namespace dt = diagnostics;

namespace {

// Holds a reference on the object for a whole call: a member that calls the controller
// library or waits serving messages may see a re-entered call release the client's last
// reference (a library that serves messages inside a call, a Move's wait), and the object
// must outlive the call that runs in it.
class KeepAlive {
 public:
  explicit KeepAlive(IUnknown& object) noexcept : object_(object) { object_.AddRef(); }
  // This may be the last reference and so destroy the object. Call therefore declares its
  // KeepAlive before its other locals, so that it is destroyed after them, and touches no member
  // afterwards.
  ~KeepAlive() { object_.Release(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  IUnknown& object_;
};

// How the log shows arguments and results: a VARIANT_BOOL (the only 16-bit type of the
// members but InterfaceVersion's, which shows its own) as True or False, numbers in
// decimal, texts in quotes.
std::string Shown(VARIANT_BOOL b) { return dt::ShownBoolean(b); }
// Call picks among these overloads by argument type. They must stay above the templates: built-in
// types such as LONG bring no argument-dependent lookup, so an overload declared further down
// would not be found.
std::string Shown(LONG n) { return dt::Shown(n); }
std::string Shown(DOUBLE x) { return dt::Shown(x); }
std::string Shown(BSTR text) { return dt::Quoted(TextOfBstr(text)); }
std::string Shown(IDispatch*) { return "(collection)"; }

std::string ShownState(const Focuser::State& state) {
  return "IsMoving=" + dt::ShownBoolean(state.IsMoving);
}

}  // namespace

// The order of the IIDs matters: DualObject takes the last one's type information for its
// IDispatch. With IID__FocuserV4 elsewhere, late-bound clients could lose the names that only the
// newest interface has.
FocuserObject::FocuserObject()
    : DualObject({IID__Focuser, IID__FocuserV3, IID__FocuserV4}), focuser_(ports_, setupDialog_) {}

// The object is built before iid is looked at. QueryInterface takes the client's reference and
// Release then drops the one from creation, so an iid the object doesn't answer destroys it again
// and returns E_NOINTERFACE.
HRESULT FocuserObject::Create(REFIID iid, void** object) noexcept {
  FocuserObject* created = nullptr;
  const HRESULT hr = HResultOf(IID__Focuser, [&] { created = new FocuserObject(); });
  if (FAILED(hr)) return hr;
  const HRESULT query = created->QueryInterface(iid, object);
  created->Release();
  return query;
}

// The body runs exactly once, logged or not. Arguments and result are turned into text only after
// it has returned, so the time measured leaves out the formatting, and show is called for a
// successful call only, when the result is there to read.
template <typename Body, typename Show, typename... Args>
HRESULT FocuserObject::Call(REFIID iid, std::string_view member, Body&& body, Show&& show,
                            const Args&... args) noexcept {
  // The cast picks one of the object's two IUnknown bases; ISupportErrorInfo brings the other, and
  // a plain conversion would be ambiguous.
  const KeepAlive self(*static_cast<_FocuserV4*>(this));
  if (!calls_.Decide()) return HResultOf(iid, body);
  const auto start = std::chrono::steady_clock::now();
  std::optional<ErrorRecord> failure;
  // An ErrorRecord is copied for the log on its way out, then thrown on for HResultOf to turn into
  // the HRESULT and error info. Other exceptions pass straight through, and their line has the
  // HRESULT without a record.
  const HRESULT hr = HResultOf(iid, [&] {
    try {
      body();
    } catch (const ErrorRecord& raised) {
      try {
        failure.emplace(raised);
      } catch (...) {
        // Without a copy the line shows the HRESULT alone; the call keeps its own error.
      }
      throw;
    }
  });
  const auto took = std::chrono::steady_clock::now() - start;
  try {
    // Formatting or writing may throw, for instance when memory runs out. In a noexcept function
    // that would end the process, hence the catch around the whole statement.
    calls_.Write(member, dt::Joined(Shown(args)...), hr, failure ? &*failure : nullptr,
                 SUCCEEDED(hr) ? show() : std::string(), took);
  } catch (...) {
    // The line is lost; the call has its result.
  }
  return hr;
}

// The value is stored only once read() has returned, so after a failure *out still holds what it
// held before. For the _Focuser members that is the caller's own value; GetV3 and GetV4 clear it
// beforehand.
template <typename Out, typename Read, typename... Args>
HRESULT FocuserObject::Get(REFIID iid, Out* out, std::string_view member, Read&& read,
                           const Args&... args) noexcept {
  if (out == nullptr) return PlainFailure(E_POINTER);
  return Call(
      iid, member, [&] { *out = read(); }, [&] { return Shown(*out); }, args...);
}

template <typename Out, typename Read, typename... Args>
HRESULT FocuserObject::Get(Out* out, std::string_view member, Read&& read,
                           const Args&... args) noexcept {
  return Get(IID__Focuser, out, member, std::forward<Read>(read), args...);
}

// Out{} is 0, False or a null pointer, depending on the type. A null out is only skipped here; Get
// reports it as E_POINTER.
template <typename Out, typename Read, typename... Args>
HRESULT FocuserObject::GetV3(Out* out, std::string_view member, Read&& read,
                             const Args&... args) noexcept {
  if (out != nullptr) *out = Out{};
  return Get(IID__FocuserV3, out, member, std::forward<Read>(read), args...);
}

template <typename Out, typename Read, typename... Args>
HRESULT FocuserObject::GetV4(Out* out, std::string_view member, Read&& read,
                             const Args&... args) noexcept {
  if (out != nullptr) *out = Out{};
  return Get(IID__FocuserV4, out, member, std::forward<Read>(read), args...);
}

// For members without a result: the log gets an empty text in its place. There is no default
// interface, so each caller names the one that declares the member.
template <typename Body, typename... Args>
HRESULT FocuserObject::Run(REFIID iid, std::string_view member, Body&& body,
                           const Args&... args) noexcept {
  return Call(
      iid, member, body, [] { return std::string(); }, args...);
}

STDMETHODIMP FocuserObject::get_Absolute(VARIANT_BOOL* pVal) {
  return Get(pVal, "Property Get Absolute", [&] { return focuser_.Absolute(); });
}

STDMETHODIMP FocuserObject::get_IsMoving(VARIANT_BOOL* pVal) {
  return Get(pVal, "Property Get IsMoving", [&] { return focuser_.IsMoving(); });
}

STDMETHODIMP FocuserObject::get_Link(VARIANT_BOOL* pVal) {
  return Get(pVal, "Property Get Link", [&] { return focuser_.Link(); });
}

// newVal appears twice: the lambda hands it to the core, and the trailing argument is there for
// the log line alone. Leaving out the second would change the log but not the call.
STDMETHODIMP FocuserObject::put_Link(VARIANT_BOOL newVal) {
  return Run(
      IID__Focuser, "Property Let Link", [&] { focuser_.Link(newVal); }, newVal);
}

STDMETHODIMP FocuserObject::get_MaxIncrement(LONG* pVal) {
  return Get(pVal, "Property Get MaxIncrement", [&] { return focuser_.MaxIncrement(); });
}

STDMETHODIMP FocuserObject::get_MaxStep(LONG* pVal) {
  return Get(pVal, "Property Get MaxStep", [&] { return focuser_.MaxStep(); });
}

STDMETHODIMP FocuserObject::get_Position(LONG* pVal) {
  return Get(pVal, "Property Get Position", [&] { return focuser_.Position(); });
}

STDMETHODIMP FocuserObject::get_StepSize(DOUBLE* pVal) {
  return Get(pVal, "Property Get StepSize", [&] { return focuser_.StepSize(); });
}

STDMETHODIMP FocuserObject::get_TempComp(VARIANT_BOOL* pVal) {
  return Get(pVal, "Property Get TempComp", [&] { return focuser_.TempComp(); });
}

STDMETHODIMP FocuserObject::put_TempComp(VARIANT_BOOL newVal) {
  return Run(
      IID__Focuser, "Property Let TempComp", [&] { focuser_.TempComp(newVal); }, newVal);
}

STDMETHODIMP FocuserObject::get_TempCompAvailable(VARIANT_BOOL* pVal) {
  return Get(pVal, "Property Get TempCompAvailable", [&] { return focuser_.TempCompAvailable(); });
}

STDMETHODIMP FocuserObject::get_Temperature(DOUBLE* pVal) {
  return Get(pVal, "Property Get Temperature", [&] { return focuser_.Temperature(); });
}

STDMETHODIMP FocuserObject::Halt() {
  return Run(IID__Focuser, "Method Halt", [&] { focuser_.Halt(); });
}

// The client's reference may go while the move waits; the one held in Call keeps focuser_ alive
// until the core returns.
STDMETHODIMP FocuserObject::Move(LONG Position) {
  return Run(
      IID__Focuser, "Method Move", [&] { focuser_.Move(Position); }, Position);
}

STDMETHODIMP FocuserObject::SetupDialog() {
  return Run(IID__Focuser, "Method SetupDialog", [&] { focuser_.SetupDialog(); });
}

STDMETHODIMP FocuserObject::get_Connected(VARIANT_BOOL* pVal) {
  return GetV3(pVal, "Property Get Connected", [&] { return focuser_.Connected(); });
}

STDMETHODIMP FocuserObject::put_Connected(VARIANT_BOOL newVal) {
  return Run(
      IID__FocuserV3, "Property Let Connected", [&] { focuser_.Connected(newVal); }, newVal);
}

// The text is allocated inside the lambda, so a failed allocation also becomes an HRESULT.
// release() passes the BSTR to the client, which has to free it; the other text members work the
// same way.
STDMETHODIMP FocuserObject::get_Description(BSTR* pVal) {
  return GetV3(pVal, "Property Get Description",
               [&] { return AllocBstr(focuser_.Description()).release(); });
}

STDMETHODIMP FocuserObject::get_DriverInfo(BSTR* pVal) {
  return GetV3(pVal, "Property Get DriverInfo",
               [&] { return AllocBstr(focuser_.DriverInfo()).release(); });
}

STDMETHODIMP FocuserObject::get_DriverVersion(BSTR* pVal) {
  return GetV3(pVal, "Property Get DriverVersion",
               [&] { return AllocBstr(focuser_.DriverVersion()).release(); });
}

// A number, where every other 16-bit result is a Boolean.
STDMETHODIMP FocuserObject::get_InterfaceVersion(SHORT* pVal) {
  // Goes to Call directly because GetV3 would show the SHORT through the VARIANT_BOOL overload,
  // both being the same type. The null check and the clearing that GetV3 and Get do are therefore
  // repeated here.
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = 0;
  return Call(
      IID__FocuserV3, "Property Get InterfaceVersion", [&] { *pVal = focuser_.InterfaceVersion(); },
      [&] { return dt::Shown(*pVal); });
}

STDMETHODIMP FocuserObject::get_Name(BSTR* pVal) {
  return GetV3(pVal, "Property Get Name", [&] { return AllocBstr(focuser_.Name()).release(); });
}

// Detach hands the list's reference to the client, which releases it.
STDMETHODIMP FocuserObject::get_SupportedActions(IDispatch** pVal) {
  return GetV3(pVal, "Property Get SupportedActions",
               [&] { return StringListObject::Make(focuser_.SupportedActions()).Detach(); });
}

// Both texts are converted inside the lambda, so that a failure there is reported like one of the
// core. The log gets the BSTRs themselves and converts them again after the call, which works
// because the caller owns them until the method returns.
STDMETHODIMP FocuserObject::Action(BSTR ActionName, BSTR ActionParameters, BSTR* pVal) {
  return GetV3(
      pVal, "Method Action",
      [&] {
        return AllocBstr(focuser_.Action(TextOfBstr(ActionName), TextOfBstr(ActionParameters)))
            .release();
      },
      ActionName, ActionParameters);
}

STDMETHODIMP FocuserObject::CommandBlind(BSTR Command, VARIANT_BOOL Raw) {
  return Run(
      IID__FocuserV3, "Method CommandBlind",
      [&] { focuser_.CommandBlind(TextOfBstr(Command), Raw); }, Command, Raw);
}

STDMETHODIMP FocuserObject::CommandBool(BSTR Command, VARIANT_BOOL Raw, VARIANT_BOOL* pVal) {
  return GetV3(
      pVal, "Method CommandBool", [&] { return focuser_.CommandBool(TextOfBstr(Command), Raw); },
      Command, Raw);
}

STDMETHODIMP FocuserObject::CommandString(BSTR Command, VARIANT_BOOL Raw, BSTR* pVal) {
  return GetV3(
      pVal, "Method CommandString",
      [&] { return AllocBstr(focuser_.CommandString(TextOfBstr(Command), Raw)).release(); },
      Command, Raw);
}

STDMETHODIMP FocuserObject::Dispose() {
  return Run(IID__FocuserV3, "Method Dispose", [&] { focuser_.Dispose(); });
}

STDMETHODIMP FocuserObject::Connect() {
  return Run(IID__FocuserV4, "Method Connect", [&] { focuser_.Connect(); });
}

STDMETHODIMP FocuserObject::Disconnect() {
  return Run(IID__FocuserV4, "Method Disconnect", [&] { focuser_.Disconnect(); });
}

STDMETHODIMP FocuserObject::get_Connecting(VARIANT_BOOL* pVal) {
  return GetV4(pVal, "Property Get Connecting", [&] { return focuser_.Connecting(); });
}

// Its line shows the state read, not just the collection handed out.
STDMETHODIMP FocuserObject::get_DeviceState(IDispatch** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  // Declared outside the lambdas because the first fills it and the second reads it for the log.
  // *pVal is assigned last, so it stays null if reading the state or building the collection
  // throws.
  Focuser::State state{};
  return Call(
      IID__FocuserV4, "Property Get DeviceState",
      [&] {
        state = focuser_.DeviceState();
        *pVal = DeviceStateObject::Make(state).Detach();
      },
      [&] { return ShownState(state); });
}

}  // namespace pextor::component
