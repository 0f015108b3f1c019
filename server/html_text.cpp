/*
 * Replaces the five characters that HTML treats as markup in one pass, so "a<b" grows from 3 to 6
 * characters. Text already escaped is escaped again.
 */
#include "server/html_text.h"

namespace pextor::alpaca {

std::string Html(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        safe += "&amp;";
        break;
      case '<':
        safe += "&lt;";
        break;
      case '>':
        safe += "&gt;";
        break;
      case '"':
        safe += "&quot;";
        break;
      case '\'':
        safe += "&#39;";
        break;
      default:
        safe += c;
    }
  }
  return safe;
}

}  // namespace pextor::alpaca
