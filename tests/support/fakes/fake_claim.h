#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/controller_claim.h"
#include "platform/error_constants.h"

namespace pextor::test {

// The claim on the controller as one process sees it: free, this process's, or held by
// another program that runs (holder). Counts takes and gives; writes nothing to the world's
// log, so the call sequences stay the controller's.
class FakeClaim final : public ControllerClaim {
 public:
  struct Holder {
    std::string program;
    unsigned long processId;
  };
  std::optional<Holder> holder;
  bool held = false;
  int takes = 0;
  int gives = 0;

  void Take(std::string_view memberText) override {
    if (holder)
      throw ErrorConstants::ControllerClaimed(memberText, holder->program, holder->processId);
    held = true;
    ++takes;
  }
  void Give() noexcept override {
    held = false;
    ++gives;
  }
};

}  // namespace pextor::test
