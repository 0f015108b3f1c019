/*
 * Turns a command-line word into one form of the LED setting and writes that form into the
 * driver's profile key. Naming and storing are separate steps, and each store opens the key afresh
 * and keeps no state between calls.
 */
#include "led_setting.h"

#include <windows.h>

#include "platform/windows/unique_handles.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {
constexpr wchar_t kDriverKey[] = L"SOFTWARE\\ASCOM\\Focuser Drivers\\PEXTOR.Focuser";
constexpr wchar_t kName[] = L"LEDEnabled";

// The byte count includes the terminating null, as REG_SZ expects: " 1" is 2 characters, so (2 +
// 1) * 2 = 6 bytes.
LONG StoreText(HKEY key, const std::wstring& text) {
  return ::RegSetValueExW(key, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
}  // namespace

bool LedSettingNamed(const std::wstring& name, LedSetting& setting) {
  if (name == L"missing") {
    setting = LedSetting::Missing;
  } else if (name == L"text") {
    setting = LedSetting::NotANumber;
  } else if (name == L"dword") {
    setting = LedSetting::OtherType;
  } else {
    // An unknown name leaves setting as the caller had it. Usable has no name here, so it can only
    // be chosen in code.
    return false;
  }
  return true;
}

void StoreLedSetting(LedSetting setting) {
  win::UniqueKey key;
  // The profile is in the registry's 32-bit view for clients of both bitnesses.
  if (!ok_that(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                               key.put()) == ERROR_SUCCESS)) {
    return;
  }
  const DWORD one = 1;
  switch (setting) {
    case LedSetting::Usable:
      ok_that(StoreText(key.get(), L" 1") == ERROR_SUCCESS);
      break;
    case LedSetting::Missing: {
      const LONG deleted = ::RegDeleteValueW(key.get(), kName);
      // A value that is already absent counts as deleted, so this form can be stored twice in a
      // row.
      ok_that(deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND);
      break;
    }
    case LedSetting::NotANumber:
      ok_that(StoreText(key.get(), L"on") == ERROR_SUCCESS);
      break;
    case LedSetting::OtherType:
      ok_that(::RegSetValueExW(key.get(), kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                               sizeof one) == ERROR_SUCCESS);
      break;
  }
}

}  // namespace pextor::test
