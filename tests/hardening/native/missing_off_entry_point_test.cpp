// A controller library that lacks PEXTOR_FocuserOff: a motor that could not be switched off
// again must never be started, and the Move that would have started it fails naming the
// missing entry point, with m_Moving cleared.
#include <gtest/gtest.h>

#include "driver/focuser.h"
#include "hardening_ports.h"
#include "platform/error_constants.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

const std::filesystem::path kLibraryFolder =
    std::filesystem::path(PEXTOR_STAND_INS_FOLDER) / "without_FocuserOff";
const std::string kMissingOff = "Can't find DLL entry point PEXTOR_FocuserOff in " +
                                (kLibraryFolder / Module1::kLibraryFileName).string();

constexpr std::int32_t kMotorBits = 0x3;  // of PEXTOR_FocuserStatus: 0 off, 1 forward, 2 reverse
constexpr std::int32_t kLedRed = 1;       // PEXTOR_LEDStatus

TEST(MissingFocuserOff, NeitherDirectionStartsTheMotor) {
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "reverse");
    Module1 module({kLibraryFolder});
    const ErrorRecord error = ErrorOf([&] {
      if (forward) {
        module.PEXTOR_FocuserForward();
      } else {
        module.PEXTOR_FocuserReverse();
      }
    });
    EXPECT_EQ(error.Number(), ec::ErrDllEntryPoint);
    EXPECT_EQ(error.Description(), kMissingOff);
    EXPECT_EQ(module.PEXTOR_FocuserStatus() & kMotorBits, 0);
  }
}

TEST(MissingFocuserOff, MoveFailsBeforeTheMotorRunsAndLeavesTheFocuserIdle) {
  BoundPorts bound({kLibraryFolder});
  bound.ports.profile = {
      {"Reversed", " 0"}, {"Speed", "200"}, {"PWMFreq", " 3"}, {"LEDEnabled", " 1"}};
  Focuser focuser(bound.ports, bound.setupDialog);
  focuser.Link(kTrue16);
  for (const std::int32_t position : {250, -250}) {
    SCOPED_TRACE(position);
    const ErrorRecord error = ErrorOf([&] { focuser.Move(position); });
    EXPECT_EQ(error.Number(), ec::ErrDllEntryPoint);
    EXPECT_EQ(error.Source(), ec::ErrSource);
    EXPECT_EQ(error.Description(), kMissingOff);
    EXPECT_EQ(focuser.IsMoving(), kFalse16);
    EXPECT_EQ(bound.controller->PEXTOR_FocuserStatus() & kMotorBits, 0);
    EXPECT_EQ(bound.controller->PEXTOR_LEDStatus(), kLedRed);
  }
  EXPECT_TRUE(bound.ports.HardwareCalls().empty())
      << "a move waited although its motor could not be stopped";
  // The members that switch the motor off fail the same way.
  EXPECT_EQ(ErrorOf([&] { focuser.Halt(); }).Description(), kMissingOff);
  EXPECT_EQ(ErrorOf([&] { focuser.Link(kFalse16); }).Description(), kMissingOff);
}

}  // namespace
}  // namespace pextor::test
