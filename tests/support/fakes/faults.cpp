/*
 * Keeps the errors in one map, where single calls and whole fakes are both keys, so either kind is
 * set and cleared the same way.
 */
#include "tests/support/fakes/faults.h"

#include <utility>

namespace pextor::test {

// A second Fail for the same name replaces the first error.
void Faults::Fail(FakeCall call, ErrorRecord error) {
  failing_.insert_or_assign(std::string(call.Name()), std::move(error));
}

void Faults::Clear(FakeCall call) {
  if (const auto found = failing_.find(call.Name()); found != failing_.end()) {
    failing_.erase(found);
  }
}

void Faults::ClearAll() { failing_.clear(); }

void Faults::RaiseFor(FakeCall fake, FakeCall call) const {
  if (const auto found = failing_.find(call.Name()); found != failing_.end()) throw found->second;
  if (const auto found = failing_.find(fake.Name()); found != failing_.end()) throw found->second;
}

}  // namespace pextor::test
