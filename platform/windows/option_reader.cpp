#include "platform/windows/option_reader.h"

#include "platform/windows/wide_text.h"

namespace pextor::win {

namespace {
// Where the ASCOM profile lives for drivers of both bitnesses: the 32-bit view.
constexpr REGSAM kProfileView = KEY_WOW64_32KEY;
// Options are short numbers; a longer text is no option value.
constexpr DWORD kLongestText = 64;
}  // namespace

OptionReader::OptionReader(std::string_view driverKey, std::string_view name)
    : path_(L"SOFTWARE\\ASCOM\\" + ToWide(driverKey)), name_(ToWide(name)) {}

std::wstring OptionReader::Read() noexcept {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!key_ && ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0,
                                 KEY_QUERY_VALUE | kProfileView, key_.put()) != ERROR_SUCCESS) {
      key_.reset();
      return {};
    }
    wchar_t text[kLongestText + 1] = {};
    DWORD bytes = kLongestText * sizeof(wchar_t);
    const LSTATUS status =
        ::RegGetValueW(key_.get(), nullptr, name_.c_str(), RRF_RT_REG_SZ, nullptr, text, &bytes);
    if (status == ERROR_SUCCESS) return text;
    // A key deleted and made anew (the driver registered again) is opened anew.
    if (status != ERROR_KEY_DELETED) return {};
    key_.reset();
  }
  return {};
}

}  // namespace pextor::win
