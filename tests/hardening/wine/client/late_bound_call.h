#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

namespace pextor::hardening {

// What a late-bound call gave: its HRESULT and, for DISP_E_EXCEPTION, the scode and
// description of the EXCEPINFO.
struct Outcome {
  HRESULT hr = E_FAIL;
  HRESULT scode = S_OK;
  std::wstring description;
};

// Calls name on object with the arguments in call order and frees them afterwards; result
// may be null.
Outcome CallByName(IDispatch& object, const wchar_t* name, WORD flags,
                   std::vector<VARIANT> arguments, VARIANT* result = nullptr);

}  // namespace pextor::hardening
