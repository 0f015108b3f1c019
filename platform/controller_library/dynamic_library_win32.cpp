#include <windows.h>

#include "platform/controller_library/dynamic_library.h"

namespace pextor {
namespace {

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
  return result;
}

// The system's text for code; a "%1" in it (as in "%1 is not a valid Win32 application.")
// stands for the file.
std::string SystemMessage(DWORD code, const std::wstring& file) {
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
  for (std::size_t at = text.find(L"%1"); at != std::wstring::npos;
       at = text.find(L"%1", at + file.size())) {
    text.replace(at, 2, file);
  }
  return ToUtf8(text);
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path,
                                                     std::string& failure) {
  // With a full path, the altered search order resolves the library's own imports from its
  // folder; neither the current directory nor PATH is asked for the library itself.
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    failure = SystemMessage(::GetLastError(), path.wstring());
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module, path));
}

DynamicLibrary::~DynamicLibrary() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

DynamicLibrary::Symbol DynamicLibrary::Find(const char* name) const {
  // void (*)() is the generic function pointer type; the caller casts to the real one.
  return reinterpret_cast<Symbol>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace pextor
