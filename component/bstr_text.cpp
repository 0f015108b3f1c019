/*
 * Converts text by explicit length in both directions, so embedded nulls are not taken for the
 * end.
 */
#include "bstr_text.h"

#include <new>

#include "platform/windows/wide_text.h"

namespace pextor::component {

win::UniqueBstr AllocBstr(std::string_view utf8) {
  const std::wstring wide = win::ToWide(utf8);
  win::UniqueBstr made(::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
  // A null result here means the allocation failed; an empty text still yields a BSTR.
  if (!made) throw std::bad_alloc();
  return made;
}

std::string TextOfBstr(BSTR text) {
  if (text == nullptr) return std::string();
  return win::ToUtf8(std::wstring_view(text, ::SysStringLen(text)));
}

}  // namespace pextor::component
