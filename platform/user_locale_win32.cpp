/*
 * Fetches the user's separator as UTF-16 and converts it to UTF-8, falling back to a point.
 */
#include <windows.h>

#include "platform/user_locale.h"

namespace pextor {

std::string UserDecimalSeparator() {
  wchar_t separator[8] = {};
  const int length =
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, ARRAYSIZE(separator));
  // The length counts the closing null: 1 is an empty text, 0 a failure.
  if (length <= 1) return ".";
  char utf8[32] = {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, separator, -1, utf8, sizeof(utf8), nullptr, nullptr);
  if (bytes <= 1) return ".";
  return utf8;
}

}  // namespace pextor
