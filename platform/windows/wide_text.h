#pragma once
#include <string>
#include <string_view>

namespace pextor::win {

// The core speaks UTF-8, Win32 speaks UTF-16. Invalid input becomes U+FFFD / '?'.
std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);

}  // namespace pextor::win
