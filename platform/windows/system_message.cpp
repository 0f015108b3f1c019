/*
 * Fetches Windows' text for an error code, trims its end and fills in "%1" itself.
 */
#include "platform/windows/system_message.h"

#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"

namespace pextor::win {

std::string SystemMessage(DWORD code, std::wstring_view insert) {
  UniqueLocalMemory<wchar_t> buffer;
  // No arguments are passed, so inserts must be ignored: "%1" then stays in the text.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
  if (length == 0) return "Error " + std::to_string(code);
  std::wstring text(buffer.get(), length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  // The search resumes behind the inserted text, so an insert holding "%1" cannot loop forever.
  for (std::size_t at = text.find(L"%1"); at != std::wstring::npos;
       at = text.find(L"%1", at + insert.size())) {
    text.replace(at, 2, insert);
  }
  return ToUtf8(text);
}

}  // namespace pextor::win
