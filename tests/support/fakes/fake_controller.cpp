#include "tests/support/fakes/fake_controller.h"

#include <array>

#include "platform/error_constants.h"

namespace pextor::test {

using Entry = Controller::EntryPoint;

std::string EntryPointName(Entry entry) {
  // In the order of Controller::EntryPoint.
  static constexpr std::array<std::string_view, 11> kNames = {
      "PEXTOR_Open",    "PEXTOR_Reset",          "PEXTOR_Close",          "PEXTOR_FocuserSpeed",
      "PEXTOR_PWMFreq", "PEXTOR_FocuserForward", "PEXTOR_FocuserReverse", "PEXTOR_FocuserOff",
      "PEXTOR_LEDRed",  "PEXTOR_LEDGreen",       "PEXTOR_LEDOff"};
  return std::string(kNames.at(static_cast<std::size_t>(entry)));
}

ErrorRecord EntryPointFailure(std::string_view entryPointName) {
  return ErrorConstants::MakeError(ErrorConstants::ErrDllEntryPoint,
                                   "Can't find DLL entry point " + std::string(entryPointName));
}

void FakeController::Require(std::initializer_list<Entry> sequence) {
  world_.faults.RaiseFor(kControllerCalls, "Require");
  for (const Entry entry : sequence) CheckThere(entry);
}

std::int32_t FakeController::PEXTOR_Open() {
  Call(Entry::Open);
  return openResult;
}
void FakeController::PEXTOR_Reset() { Call(Entry::Reset); }
void FakeController::PEXTOR_Close() { Call(Entry::Close); }
void FakeController::PEXTOR_FocuserSpeed(std::int16_t speed) { Call(Entry::FocuserSpeed, speed); }
void FakeController::PEXTOR_PWMFreq(std::int16_t selector) { Call(Entry::PWMFreq, selector); }
void FakeController::PEXTOR_FocuserForward() { Call(Entry::FocuserForward); }
void FakeController::PEXTOR_FocuserReverse() { Call(Entry::FocuserReverse); }
void FakeController::PEXTOR_FocuserOff() { Call(Entry::FocuserOff); }
void FakeController::PEXTOR_LEDRed() { Call(Entry::LEDRed); }
void FakeController::PEXTOR_LEDGreen() { Call(Entry::LEDGreen); }
void FakeController::PEXTOR_LEDOff() { Call(Entry::LEDOff); }

void FakeController::CheckThere(Entry entry) const {
  if (missingEntryPoint == entry) {
    throw ErrorConstants::MakeError(ErrorConstants::ErrDllEntryPoint, "missing entry point");
  }
}

void FakeController::Call(Entry entry, std::optional<int> argument) {
  CheckThere(entry);
  called.push_back(entry);
  const std::string name = EntryPointName(entry);
  world_.faults.RaiseFor(kControllerCalls, name);
  world_.log.push_back(argument ? name + " " + std::to_string(*argument) : name);
}

}  // namespace pextor::test
