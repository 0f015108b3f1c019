// A construction that fails at any outside step raises that step's error unchanged and
// leaves nothing behind: what it had already made is released with it.
#include <gtest/gtest.h>

#include "driver/focuser.h"
#include "hardening_ports.h"

namespace pextor::test {
namespace {

TEST(ConstructionFailure, EachStepFailsWithItsOwnErrorAndReleasesWhatWasMade) {
  const ErrorRecord denied(static_cast<std::int32_t>(0x80070005),
                           "ASCOM Focuser Driver for Pellanvord PEXTOR",
                           "Profile store: cannot register Focuser Drivers\\PEXTOR.Focuser: "
                           "Access denied.");
  for (const FakeCall step :
       {FakeCall("CreateDriverUtil"), FakeCall("CreateProfileStore"), FakeCall("CreateController"),
        FakeCall("ProfileDeviceType"), FakeCall("ProfileRegister")}) {
    SCOPED_TRACE(step.Name());
    BoundPorts bound({});
    bound.ports.faults.Fail(step, denied);
    const ErrorRecord raised = ErrorOf([&] { Focuser made(bound.ports, bound.setupDialog); });
    EXPECT_EQ(raised.Number(), denied.Number());
    EXPECT_EQ(raised.Source(), denied.Source());
    EXPECT_EQ(raised.Description(), denied.Description());
    EXPECT_EQ(bound.ports.alive, 0) << "a helper of the failed construction is still alive";
  }
}

TEST(ConstructionFailure, ASuccessfulConstructionHoldsItsThreeHelpersUntilReleased) {
  BoundPorts bound({});
  {
    const Focuser made(bound.ports, bound.setupDialog);
    EXPECT_EQ(bound.ports.alive, 3);
  }
  EXPECT_EQ(bound.ports.alive, 0);
}

}  // namespace
}  // namespace pextor::test
