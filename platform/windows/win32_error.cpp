/*
 * Turns system failures into ErrorRecords: each path ends in HresultError, the Win32 ones by way
 * of Win32Error, which adds the system's text.
 */
#include "platform/windows/win32_error.h"

#include "platform/error_constants.h"
#include "platform/windows/system_message.h"

namespace pextor::win {

ErrorRecord HresultError(HRESULT hr, std::string description) {
  return ErrorConstants::MakeError(static_cast<std::int32_t>(hr), std::move(description));
}

ErrorRecord Win32Error(DWORD code, std::string_view what) {
  // Code 5 becomes number 0x80070005.
  return HresultError(HRESULT_FROM_WIN32(code), std::string(what) + ": " + SystemMessage(code));
}

ErrorRecord LastWin32Error(std::string_view what) { return Win32Error(::GetLastError(), what); }

void ThrowIfFailed(HRESULT hr, std::string_view what) {
  // Success codes other than S_OK, such as S_FALSE, pass too.
  if (FAILED(hr)) throw HresultError(hr, std::string(what) + " failed");
}

void ThrowIfWin32Error(LSTATUS status, std::string_view what) {
  if (status != ERROR_SUCCESS) throw Win32Error(static_cast<DWORD>(status), what);
}

}  // namespace pextor::win
