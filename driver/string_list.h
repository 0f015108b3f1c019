#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pextor {

// A read-only list of texts as clients index it: from 0 to Count() - 1.
class StringList {
 public:
  explicit StringList(std::vector<std::string> items) : m_Items(std::move(items)) {}

  std::int32_t Count() const;
  // Fails with "Subscript out of range" outside 0 to Count() - 1.
  const std::string& Item(std::int32_t Index) const;

 private:
  std::vector<std::string> m_Items;
};

}  // namespace pextor
