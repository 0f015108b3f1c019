#pragma once
#include <gtest/gtest.h>

#include "platform/error_record.h"

namespace pextor::test {

// The error a call raised; a failed expectation (and an empty record) when it raised none.
template <typename Call>
ErrorRecord ErrorOf(Call&& call) {
  try {
    call();
  } catch (const ErrorRecord& error) {
    return error;
  }
  ADD_FAILURE() << "the call raised no error";
  return ErrorRecord(0, "", "");
}

}  // namespace pextor::test
