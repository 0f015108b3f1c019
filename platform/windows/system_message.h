#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace pextor::win {

// The system's text for a Win32 error code, without the trailing line break. A "%1" in it
// (as in "%1 is not a valid Win32 application.") stands for insert.
std::string SystemMessage(DWORD code, std::wstring_view insert = {});

}  // namespace pextor::win
