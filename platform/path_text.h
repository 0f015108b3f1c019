#pragma once
#include <filesystem>
#include <string>

namespace pextor {

// A path as the core's texts hold it: UTF-8, whatever the system's code page. (A path's
// string() would convert to the code page and lose what it cannot show.)
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace pextor
