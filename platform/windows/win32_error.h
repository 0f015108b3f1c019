#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/error_record.h"

// The one family that turns a failure reported by the OS (a Win32 error code or an HRESULT)
// into this driver's ErrorRecord.
namespace pextor::win {

// Numbered hr, with the given description.
ErrorRecord HresultError(HRESULT hr, std::string description);
// Numbered HRESULT_FROM_WIN32(code), described "<what>: <system message>".
ErrorRecord Win32Error(DWORD code, std::string_view what);
// Win32Error of the calling thread's last error; call it right after the failed call.
ErrorRecord LastWin32Error(std::string_view what);

// Throws HresultError(hr, "<what> failed") when hr is a failure.
void ThrowIfFailed(HRESULT hr, std::string_view what);
// Throws Win32Error(status, what) unless status is ERROR_SUCCESS (the registry's results).
void ThrowIfWin32Error(LSTATUS status, std::string_view what);

}  // namespace pextor::win
