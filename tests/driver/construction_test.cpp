/*
 * Checks a Focuser from its construction up to the first use of the controller: what it registers,
 * which values are fixed, which members are not implemented and how a failing profile store shows.
 * Tests of construction build the object themselves, because Made() clears the log after creating
 * it. The others go through Made() and so see just the calls of the members. Errors are compared
 * by number and description, since a client receives both.
 */
#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

TEST_F(DriverTest, ConstructionSetsDeviceTypeAndRegistersEveryTime) {
  for (int i = 0; i < 2; ++i) {
    // The object ends with each round, so the second one shows that registration is repeated even
    // though the first has already done it.
    Focuser made(ports, setupDialog);
    EXPECT_EQ(made.Link(), kFalse16);
    EXPECT_EQ(made.IsMoving(), kFalse16);
  }
  // The device type is set before the registration. As the whole log is compared, this also shows
  // that construction makes no controller call and that reading Link and IsMoving logs nothing.
  const CallLog once = {"DeviceType Focuser",
                        "Register PEXTOR.Focuser Pellanvord PEXTOR Focus Motor Controller"};
  CallLog twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_CALLS(ports.log, twice);
}

TEST_F(DriverTest, HelperFailureFailsConstructionWithThatError) {
  const ErrorRecord store(static_cast<std::int32_t>(0x80070005), "Profile", "Access is denied.");
  // The store can fail in two places: when it is created, or when the constructor first calls it.
  // Either error has to leave the constructor unchanged.
  for (const bool failAtCreate : {true, false}) {
    SCOPED_TRACE(failAtCreate ? "CreateProfileStore fails" : "every profile store call fails");
    // New ports in each round keep the fault of one round out of the next.
    FakePorts failing;
    failing.faults.Fail(failAtCreate ? FakeCall("CreateProfileStore") : kProfileStoreCalls, store);
    const ErrorRecord raised = ErrorOf([&] { Focuser made(failing, setupDialog); });
    EXPECT_EQ(raised.Number(), store.Number());
    EXPECT_EQ(raised.Description(), store.Description());
  }
}

TEST_F(DriverTest, FixedValuesAnswerWithoutTheController) {
  // The object is never linked, so these answers cannot depend on a connection.
  Focuser& f = Made();
  EXPECT_EQ(f.Absolute(), kFalse16);
  EXPECT_EQ(f.MaxIncrement(), 1000);
  EXPECT_EQ(f.MaxStep(), 1000);
  EXPECT_EQ(f.TempComp(), kFalse16);
  EXPECT_EQ(f.TempCompAvailable(), kFalse16);
  EXPECT_EQ(f.Link(), kFalse16);
  EXPECT_EQ(f.IsMoving(), kFalse16);
  // Fixed while the option "AbsolutePosition" is absent: it is all they read.
  EXPECT_CALLS(ports.log, CallLog(3, "Read PEXTOR.Focuser AbsolutePosition []"));
}

TEST_F(DriverTest, UnimplementedMembersRaiseNotImplemented) {
  Focuser& f = Made();
  // The let of TempComp is refused for both values, even for kFalse16, which is what the get
  // already answers.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { (void)f.Position(); }, "Property Get Position is not implemented in this driver."},
      {[&] { (void)f.StepSize(); }, "Property Get StepSize is not implemented in this driver."},
      {[&] { (void)f.Temperature(); },
       "Property Get Temperature is not implemented in this driver."},
      {[&] { f.TempComp(kTrue16); }, "Property Let TempComp is not implemented in this driver."},
      {[&] { f.TempComp(kFalse16); }, "Property Let TempComp is not implemented in this driver."},
  };
  for (const auto& [call, description] : cases) {
    SCOPED_TRACE(description);
    const ErrorRecord raised = ErrorOf(call);
    EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040400));
    EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
    EXPECT_EQ(raised.Description(), description);
  }
  // Position is not implemented while the option "AbsolutePosition" is absent.
  EXPECT_CALLS(ports.log, CallLog{"Read PEXTOR.Focuser AbsolutePosition []"});
}

TEST_F(DriverTest, StoreFailureAtReadFailsTheMemberWithThatError) {
  Focuser& f = Made();
  const ErrorRecord denied(static_cast<std::int32_t>(0x80070005),
                           "ASCOM Focuser Driver for Pellanvord PEXTOR",
                           "Profile store: Access is denied.");
  // Set after Made(), because construction uses the store too and would otherwise fail first.
  ports.faults.Fail(kProfileStoreCalls, denied);
  // A disconnect reads nothing, so no store failure can keep it from stopping the motor.
  const std::vector<std::pair<const char*, std::function<void()>>> members = {
      {"Link True", [&] { f.Link(kTrue16); }},
      {"Move 100", [&] { f.Move(100); }},
      {"SetupDialog", [&] { f.SetupDialog(); }}};
  // One object serves all three members, so the checks after the loop also show that no failed
  // call left it linked or moving.
  for (const auto& [name, member] : members) {
    SCOPED_TRACE(name);
    const ErrorRecord raised = ErrorOf(member);
    EXPECT_EQ(raised.Number(), denied.Number());
    EXPECT_EQ(raised.Description(), denied.Description());
  }
  // Move reads its settings before its first controller call; a failure at a read therefore cannot
  // leave the motor running.
  EXPECT_TRUE(ports.HardwareCalls().empty());
  EXPECT_EQ(f.Link(), kFalse16);
  EXPECT_EQ(f.IsMoving(), kFalse16);
}

}  // namespace
}  // namespace pextor::test
