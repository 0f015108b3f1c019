#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/error_record.h"

namespace pextor::win {

// The system's text for a Win32 error code, without the trailing line break.
std::string SystemMessage(DWORD code);

// An ErrorRecord of this driver for a failed Win32 call: number HRESULT_FROM_WIN32(code),
// description "<what>: <system message>".
ErrorRecord Win32Error(DWORD code, std::string_view what);

}  // namespace pextor::win
