/*
 * Creates the focuser through COM and calls its members by name for the test client. CallByName
 * goes through InvokeByName, which looks the name up with DispatchId and builds the DISPPARAMS.
 * ReadCallLog stands apart: it reads back the calls logged in the file that PEXTOR_SIM_LOG names.
 */
#include "com_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pextor::wine_client {

HRESULT CreateFocuser(REFIID iid, void** object) {
  CLSID clsid{};
  const HRESULT hr = ::CLSIDFromProgID(L"PEXTOR.Focuser", &clsid);
  if (FAILED(hr)) return hr;
  return ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

DISPID DispatchId(IDispatch& object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
    return DISPID_UNKNOWN;
  }
  return id;
}

HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception) {
  const DISPID id = DispatchId(object, name);
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  // IDispatch takes its arguments last first: (a, b) is passed as b, a. The vector is a copy, so
  // the caller's order stays.
  std::reverse(arguments.begin(), arguments.end());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = arguments.empty() ? nullptr : arguments.data();
  params.cArgs = static_cast<UINT>(arguments.size());
  // COM wants the new value of a property put passed as the named argument DISPID_PROPERTYPUT.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  UINT argumentError = 0;
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception,
                       &argumentError);
}

Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments, VARIANT* result) {
  ExceptionInfo info;
  Variant ignored;
  Outcome outcome;
  outcome.hr =
      InvokeByName(object, name, flags, arguments, result != nullptr ? result : &ignored, &info);
  outcome.scode = info.scode;
  outcome.description = WideText(info.bstrDescription);
  // The arguments are freed here whatever the call returned, even for an unknown name, so callers
  // must not clear or reuse them.
  for (VARIANT& argument : arguments) ::VariantClear(&argument);
  return outcome;
}

std::vector<LoggedCall> ReadCallLog() {
  std::vector<LoggedCall> calls;
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  if (path == nullptr) return calls;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    LoggedCall call;
    // A line that does not begin with a time and a name is skipped; further fields are ignored.
    if (fields >> call.microseconds >> call.entryPoint) calls.push_back(call);
  }
  return calls;
}

}  // namespace pextor::wine_client
