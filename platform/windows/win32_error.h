#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/error_record.h"
#include "platform/windows/system_message.h"

namespace pextor::win {

// An ErrorRecord of this driver for a failed Win32 call: number HRESULT_FROM_WIN32(code),
// description "<what>: <system message>".
ErrorRecord Win32Error(DWORD code, std::string_view what);

}  // namespace pextor::win
