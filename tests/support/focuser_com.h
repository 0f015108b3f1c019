#pragma once
// PEXTOR.Focuser reached through COM as the Wine test programs reach it: the client's scopes,
// late-bound caller and argument builders, and the stand-in's log of this run.
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "client/com_scope.h"
#include "client/late_bound_object.h"
#include "client/variant_arguments.h"
#include "simulator/call_log_reader.h"
#include "tests/support/test_report.h"

namespace pextor::test {

using Microsoft::WRL::ComPtr;

using client::Apartment;
using client::BoolArgument;
using client::CallByName;
using client::DateArgument;
using client::DispatchId;
using client::DoubleArgument;
using client::ExceptionInfo;
using client::Int32Argument;
using client::Int64Argument;
using client::InvokeByName;
using client::MadeArgument;
using client::Outcome;
using client::SingleArgument;
using client::TextArgument;
using client::Variant;
using client::WideText;

// "PEXTOR.Focuser" created the way clients do, by its programmatic id.
inline HRESULT CreateFocuser(REFIID iid, void** object) {
  return client::CreateByProgId(L"PEXTOR.Focuser", iid, object);
}

// Its class object, as CoGetClassObject gives it to COM.
inline HRESULT FocuserClassObject(REFIID iid, void** object) {
  CLSID clsid{};
  const HRESULT hr = ::CLSIDFromProgID(L"PEXTOR.Focuser", &clsid);
  if (FAILED(hr)) return hr;
  return ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, iid, object);
}

// Runs checks on a focuser created in a single-threaded apartment of this thread; when the
// apartment or the object cannot be had, that is reported and the checks do not run.
inline void WithFocuser(const std::function<void(IDispatch&)>& checks) {
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  ComPtr<IDispatch> focuser;
  if (!ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser)) || !focuser) return;
  checks(*focuser.Get());
}

// The stand-in's log of this run (PEXTOR_SIM_LOG); it reads as empty when none is named.
inline simulator::CallLogReader CallLogOfThisRun() {
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  return simulator::CallLogReader(path != nullptr ? path : "");
}

// The thread's rich error info, taken (and so cleared).
struct RichError {
  bool present = false;
  GUID guid{};
  std::wstring source;
  std::wstring description;
};
inline RichError TakeRichError() {
  RichError taken;
  ComPtr<IErrorInfo> error;
  if (::GetErrorInfo(0, &error) != S_OK || !error) return taken;
  taken.present = true;
  win::UniqueBstr source;
  win::UniqueBstr description;
  error->GetGUID(&taken.guid);
  error->GetSource(source.put());
  error->GetDescription(description.put());
  taken.source = WideText(source.get());
  taken.description = WideText(description.get());
  return taken;
}

// Its description alone; empty when there is none.
inline std::wstring TakeErrorDescription() { return TakeRichError().description; }

}  // namespace pextor::test
