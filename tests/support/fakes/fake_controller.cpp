/*
 * Funnels each PEXTOR_ method through Call, which checks, records and logs it in stages. How far a
 * call got can be read afterwards: one stopped by a missing entry point appears in neither called
 * nor the log, one stopped by a fault appears in called only. Require makes the same entry point
 * check but records nothing.
 */
#include "tests/support/fakes/fake_controller.h"

#include "platform/error_constants.h"

namespace pextor::test {

using Entry = Controller::EntryPoint;

ErrorRecord EntryPointFailure(Entry entry) {
  return ErrorConstants::MakeError(
      ErrorConstants::ErrDllEntryPoint,
      "Can't find DLL entry point " + std::string(EntryPointName(entry)));
}

// A fault set for "Require" or for the whole controller is raised before the sequence is looked
// at; after that the first missing entry point ends the check.
void FakeController::Require(std::initializer_list<Entry> sequence) {
  world_.faults.RaiseFor(kControllerCalls, FakeCall("Require"));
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
  world_.faults.RaiseFor(kControllerCalls, entry);
  const std::string name(EntryPointName(entry));
  world_.log.push_back(argument ? name + " " + std::to_string(*argument) : name);
  if (duringCall) {
    // A depth and not a flag, because duringCall may call the controller again; Leave lowers it
    // even when duringCall throws.
    ++inCall_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } const leave{inCall_};
    duringCall(entry);
  }
}

}  // namespace pextor::test
