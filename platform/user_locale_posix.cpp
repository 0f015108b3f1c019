/*
 * Takes the separator from the C library's current locale, or a point when that has none.
 */
#include <clocale>

#include "platform/user_locale.h"

namespace pextor {

std::string UserDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') {
    return ".";
  }
  return conv->decimal_point;
}

}  // namespace pextor
