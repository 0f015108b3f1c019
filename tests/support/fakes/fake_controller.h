#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controller.h"
#include "platform/error_record.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// The controller library's entry-point name ("PEXTOR_LEDRed").
std::string EntryPointName(Controller::EntryPoint entry);

// What a library whose call fails raises, e.g. for world.faults.Fail(name, ...).
ErrorRecord EntryPointFailure(std::string_view entryPointName);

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

  void Require(std::initializer_list<EntryPoint> sequence) override;
  bool IsSimulated() const override { return simulated; }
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
};

}  // namespace pextor::test
