#include "setup/win32/win32_desktop_shell.h"

#include <windows.h>
#include <shellapi.h>

#include <climits>

#include "platform/windows/wide_text.h"

namespace pextor {

int Win32DesktopShell::OpenDocument(const std::string& path) {
  const HINSTANCE answer =
      ShellExecuteW(nullptr, L"Open", win::ToWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Not a real module handle: a number, where anything above 32 means success.
  const INT_PTR number = reinterpret_cast<INT_PTR>(answer);
  return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

}  // namespace pextor
