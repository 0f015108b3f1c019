// Tells a running PEXTOR Alpaca Server to close, as Windows or a script would: WM_CLOSE to its
// window (with --no-window, its hidden message-only one). With --show it closes nothing and
// prints what the window shows instead: each control's text, and each list's lines.
// Exit status 0 when a window was found, 1 when none was.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

BOOL CALLBACK ShowControl(HWND control, LPARAM) {
  wchar_t type[64] = {};
  ::GetClassNameW(control, type, 64);
  if (lstrcmpiW(type, L"LISTBOX") == 0) {
    const LRESULT count = ::SendMessageW(control, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring line(static_cast<std::size_t>(::SendMessageW(control, LB_GETTEXTLEN, i, 0)) + 1,
                        L'\0');
      ::SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
      line.resize(line.find(L'\0'));
      std::printf("line: %s\n", Utf8(line).c_str());
    }
    return TRUE;
  }
  std::wstring text(static_cast<std::size_t>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.find(L'\0'));
  const bool checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  std::printf("%s: %s%s\n", Utf8(type).c_str(), Utf8(text).c_str(), checked ? " [ticked]" : "");
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* type = L"PEXTORAlpacaServer";
  HWND window = ::FindWindowW(type, nullptr);
  if (window == nullptr) window = ::FindWindowExW(HWND_MESSAGE, nullptr, type, nullptr);
  if (window == nullptr) return 1;
  if (argc > 1 && lstrcmpW(argv[1], L"--show") == 0) {
    ::EnumChildWindows(window, &ShowControl, 0);
    std::fflush(stdout);
    return 0;
  }
  return ::PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
