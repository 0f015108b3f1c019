// Tells a running PEXTOR Alpaca Server to close, as Windows or a script would: WM_CLOSE to its
// window (with --no-window, its hidden message-only one). Exit status 0 when one was told,
// 1 when none was found.
#include <windows.h>

int wmain() {
  const wchar_t* type = L"PEXTORAlpacaServer";
  HWND window = ::FindWindowW(type, nullptr);
  if (window == nullptr) window = ::FindWindowExW(HWND_MESSAGE, nullptr, type, nullptr);
  if (window == nullptr) return 1;
  return ::PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
