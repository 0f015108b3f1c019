#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controller.h"
#include "platform/error_record.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// What a library whose call fails raises, e.g. for world.faults.Fail(entry, ...).
ErrorRecord EntryPointFailure(Controller::EntryPoint entry);

// A controller that records each call: every attempted one in called, each one that went
// through in the world's log ("PEXTOR_FocuserSpeed 200"). A call fails as the world's faults
// say; a missing entry point fails Require and its own call, as a library without it does.
class FakeController final : public Controller {
 public:
  explicit FakeController(FakeWorld& world) : world_(world), alive_(world) {}

  std::int32_t openResult = 1;
  std::optional<EntryPoint> missingEntryPoint;
  std::vector<EntryPoint> called;
  // What IsSimulated answers: the library behind it is the stand-in.
  bool simulated = false;
  // Run inside each call that went through, as a library that serves messages there would
  // run a queued handler; InCallOnThisThread is true meanwhile.
  std::function<void(EntryPoint)> duringCall;
  // The remarks made, in order.
  std::vector<std::string> remarks;

  void Require(std::initializer_list<EntryPoint> sequence) override;
  bool IsSimulated() const override { return simulated; }
  bool InCallOnThisThread() const noexcept override { return inCall_ > 0; }
  void Remark(std::string_view remark) noexcept override { remarks.emplace_back(remark); }
  std::int32_t PEXTOR_Open() override;
  void PEXTOR_Reset() override;
  void PEXTOR_Close() override;
  void PEXTOR_FocuserSpeed(std::int16_t speed) override;
  void PEXTOR_PWMFreq(std::int16_t selector) override;
  void PEXTOR_FocuserForward() override;
  void PEXTOR_FocuserReverse() override;
  void PEXTOR_FocuserOff() override;
  void PEXTOR_LEDRed() override;
  void PEXTOR_LEDGreen() override;
  void PEXTOR_LEDOff() override;

 private:
  void CheckThere(EntryPoint entry) const;
  void Call(EntryPoint entry, std::optional<int> argument = std::nullopt);

  FakeWorld& world_;
  AliveCount alive_;
  int inCall_ = 0;
};

}  // namespace pextor::test
