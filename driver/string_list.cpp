/*
 * Serves a list's count and its items by zero-based index, raising an error for an index outside
 * it.
 */
#include "driver/string_list.h"

#include "platform/error_constants.h"

namespace pextor {

namespace ec = ErrorConstants;

std::int32_t StringList::Count() const { return static_cast<std::int32_t>(m_Items.size()); }

const std::string& StringList::Item(std::int32_t Index) const {
  // An empty list refuses every index, 0 included.
  if (Index < 0 || Index >= Count()) {
    throw ec::MakeError(ec::ErrSubscriptOutOfRange, std::string(ec::MsgSubscriptOutOfRange));
  }
  return m_Items[static_cast<std::size_t>(Index)];
}

}  // namespace pextor
