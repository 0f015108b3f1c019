#pragma once
// PEXTOR.Focuser reached through COM as the Wine test programs reach it: the client's scopes,
// late-bound caller and argument builders, and the stand-in's log of this run.
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdlib>
#include <string>

#include "client/com_scope.h"
#include "client/late_bound_object.h"
#include "client/variant_arguments.h"
#include "simulator/call_log_reader.h"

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
using client::Text;
using client::TextArgument;
using client::Variant;

// "PEXTOR.Focuser" created the way clients do, by its programmatic id.
inline HRESULT CreateFocuser(REFIID iid, void** object) {
  return client::CreateByProgId(L"PEXTOR.Focuser", iid, object);
}

// The stand-in's log of this run (PEXTOR_SIM_LOG); it reads as empty when none is named.
inline simulator::CallLogReader CallLogOfThisRun() {
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  return simulator::CallLogReader(path != nullptr ? path : "");
}

// The description of the thread's rich error info, taken (and so cleared); empty when none.
inline std::wstring TakeErrorDescription() {
  ComPtr<IErrorInfo> error;
  if (::GetErrorInfo(0, &error) != S_OK || !error) return {};
  BSTR description = nullptr;
  error->GetDescription(&description);
  const std::wstring text = Text(description);
  ::SysFreeString(description);
  return text;
}

}  // namespace pextor::test
