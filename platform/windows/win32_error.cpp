#include "platform/windows/win32_error.h"

#include "platform/error_constants.h"
#include "platform/windows/wide_text.h"

namespace pextor::win {

std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return "Error " + std::to_string(code);
  std::wstring text(buffer, length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return ToUtf8(text);
}

ErrorRecord Win32Error(DWORD code, std::string_view what) {
  return ErrorConstants::MakeError(static_cast<std::int32_t>(HRESULT_FROM_WIN32(code)),
                                   std::string(what) + ": " + SystemMessage(code));
}

}  // namespace pextor::win
