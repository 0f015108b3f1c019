// Objects of one process share the controller's one connection: a disconnect closes the
// controller only when no other object is linked.
#include <functional>

#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

const CallLog kOffRed = {"PEXTOR_FocuserOff", "PEXTOR_LEDRed"};
const CallLog kOffRedClose = {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"};

class SharedConnectionTest : public DriverTest {
 protected:
  std::unique_ptr<Focuser> Another() {
    auto made = std::make_unique<Focuser>(ports, setupDialog, gate, connection);
    ports.log.clear();
    return made;
  }

  CallLog CallsOf(const std::function<void()>& call) {
    ports.log.clear();
    call();
    return ports.HardwareCalls();
  }
};

TEST_F(SharedConnectionTest, TheLastLinkedObjectClosesTheController) {
  Focuser& a = Made();
  const auto b = Another();
  a.Link(kTrue16);
  b->Link(kTrue16);
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRed) << "A is still linked";
  EXPECT_EQ(a.Link(), kTrue16);
  EXPECT_EQ(
      CallsOf([&] { a.Move(100); }),
      (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
               "PEXTOR_FocuserForward", "ArmStop 100", "PEXTOR_FocuserOff", "PEXTOR_LEDRed"}));
  EXPECT_CALLS(CallsOf([&] { a.Connected(kFalse16); }), kOffRedClose);
}

// A never-linked object's disconnect keeps its three calls while nobody else is linked, and
// leaves a linked object's controller open.
TEST_F(SharedConnectionTest, ANeverLinkedObjectClosesOnlyWhenNoneIsLinked) {
  Focuser& a = Made();
  const auto b = Another();
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRedClose);
  a.Link(kTrue16);
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRed);
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRed) << "twice changes nothing";
  EXPECT_EQ(connection.LinkedObjects(), 1);
}

// Connecting again keeps the connect's calls and counts the object once.
TEST_F(SharedConnectionTest, AnObjectCountsOnceHoweverOftenItConnects) {
  Focuser& a = Made();
  const auto b = Another();
  a.Link(kTrue16);
  EXPECT_CALLS(CallsOf([&] { a.Link(kTrue16); }), (CallLog{"PEXTOR_Open", "PEXTOR_Reset"}));
  a.Connected(kTrue16);
  b->Link(kTrue16);
  EXPECT_CALLS(CallsOf([&] { a.Link(kFalse16); }), kOffRed);
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRedClose);
}

// Releasing a linked object touches no controller, and it no longer holds the connection.
TEST_F(SharedConnectionTest, AReleasedLinkedObjectLetsGoWithoutACall) {
  Made().Link(kTrue16);
  const auto b = Another();
  b->Link(kTrue16);
  EXPECT_CALLS(CallsOf([&] { focuser.reset(); }), CallLog{});
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRedClose);
}

// A failed connect does not count: the controller is closed by the others' disconnect.
TEST_F(SharedConnectionTest, AFailedConnectDoesNotHoldTheConnection) {
  Focuser& a = Made();
  FakeController* aController = ports.controller;
  const auto b = Another();
  b->Link(kTrue16);
  aController->openResult = 0;
  ErrorOf([&] { a.Link(kTrue16); });
  EXPECT_CALLS(CallsOf([&] { b->Link(kFalse16); }), kOffRedClose);
}

}  // namespace
}  // namespace pextor::test
