/*
 * Reads one registry value as a StoredValue, either through a key the caller has open or through a
 * reader that keeps its key between reads. ReadStoredValue first asks for the value's type and
 * size, then reads it as a number or as text. OptionReader opens its key at the first Read, not in
 * its constructor, and drops it after an unreadable result so that the next attempt starts with a
 * new handle.
 */
#include "platform/windows/option_reader.h"

#include <vector>

#include "platform/windows/system_message.h"
#include "platform/windows/wide_text.h"

namespace pextor::win {

namespace {
// Where the ASCOM profile lives for drivers of both bitnesses: the 32-bit view.
constexpr REGSAM kProfileView = KEY_WOW64_32KEY;

StoredValue Unreadable(LSTATUS status) {
  return StoredValue::Of(StoredValue::Kind::Unreadable, SystemMessage(static_cast<DWORD>(status)));
}
}  // namespace

StoredValue ReadStoredValue(HKEY key, const std::wstring& name) {
  DWORD type = 0;
  DWORD bytes = 0;
  LSTATUS status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS) return Unreadable(status);
  if (type == REG_DWORD) {
    DWORD number = 0;
    bytes = sizeof number;
    status = ::RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &bytes);
    if (status != ERROR_SUCCESS) return Unreadable(status);
    return StoredValue::Of(StoredValue::Kind::Number, {}, number);
  }
  // The value may grow between the size query and the read (another process writing).
  std::vector<wchar_t> buffer;
  do {
    // Room for one character beyond the size last reported: 10 bytes give 6 characters, 12 bytes.
    // ERROR_MORE_DATA leaves the size now needed in bytes, which the next pass uses.
    buffer.resize(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status =
        ::RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
  } while (status == ERROR_MORE_DATA);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS) return Unreadable(status);
  const std::wstring_view stored(buffer.data(), bytes / sizeof(wchar_t));
  std::string text = ToUtf8(stored.substr(0, stored.find(L'\0')));
  // An empty text counts as absent, like a missing value.
  if (text.empty()) return {};
  return StoredValue::Of(StoredValue::Kind::Text, std::move(text));
}

OptionReader::OptionReader(std::string_view driverKey, std::string_view name)
    : path_(L"SOFTWARE\\ASCOM\\" + ToWide(driverKey)), name_(ToWide(name)) {}

StoredValue OptionReader::Read() {
  StoredValue value;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!key_) {
      const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0,
                                             KEY_QUERY_VALUE | kProfileView, key_.put());
      if (opened != ERROR_SUCCESS) {
        key_.reset();
        return opened == ERROR_FILE_NOT_FOUND ? StoredValue{} : Unreadable(opened);
      }
    }
    value = ReadStoredValue(key_.get(), name_);
    // A handle to a deleted key fails with ERROR_KEY_DELETED, not ERROR_FILE_NOT_FOUND, so a
    // deletion arrives here as Unreadable.
    if (value.kind != StoredValue::Kind::Unreadable) return value;
    // A key deleted and made anew (the driver registered again) is opened anew, once.
    key_.reset();
  }
  return value;
}

}  // namespace pextor::win
