#include "tests/support/fakes/faults.h"

#include <utility>

namespace pextor::test {

void Faults::Fail(std::string_view call, ErrorRecord error) {
  failing_.insert_or_assign(std::string(call), std::move(error));
}

void Faults::Clear(std::string_view call) {
  if (const auto found = failing_.find(call); found != failing_.end()) failing_.erase(found);
}

void Faults::ClearAll() { failing_.clear(); }

void Faults::RaiseFor(std::string_view fake, std::string_view call) const {
  if (const auto found = failing_.find(call); found != failing_.end()) throw found->second;
  if (const auto found = failing_.find(fake); found != failing_.end()) throw found->second;
}

}  // namespace pextor::test
