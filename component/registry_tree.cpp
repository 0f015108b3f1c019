#include "registry_tree.h"

#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_error.h"

namespace pextor::component {

void WriteText(HKEY root, const std::wstring& path, const std::wstring& name,
               const std::wstring& text) {
  win::UniqueKey key;
  LSTATUS status = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, key.put(), nullptr);
  if (status != ERROR_SUCCESS) throw win::Win32Error(status, "Creating " + win::ToUtf8(path));
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  status = ::RegSetValueExW(key.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  if (status != ERROR_SUCCESS) throw win::Win32Error(status, "Writing " + win::ToUtf8(path));
}

void DeleteTree(HKEY root, const std::wstring& path) {
  const LSTATUS status = ::RegDeleteTreeW(root, path.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    throw win::Win32Error(status, "Removing " + win::ToUtf8(path));
  }
}

bool KeyExists(HKEY root, const std::wstring& path, REGSAM view) {
  win::UniqueKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

}  // namespace pextor::component
