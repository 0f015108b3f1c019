// Controller libraries that each lack one entry point of a sequence: the member that needs
// it fails naming it before the sequence sends anything, and the object's state stays as it
// was; only the disconnect, the user's emergency stop, switches the motor off first. A
// sequence that does not need the missing entry point still runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/focuser.h"
#include "hardening_ports.h"
#include "platform/error_constants.h"
#include "tests/controller_library/simulator_log.h"
#include "tests/support/call_sequence.h"

namespace pextor::test {
namespace {

std::filesystem::path LibraryWithout(const std::string& entryPoint) {
  return std::filesystem::path(PEXTOR_STAND_INS_FOLDER) / ("without_" + entryPoint);
}

std::vector<std::string> EntryPoints(const std::vector<simulator::LoggedCall>& lines) {
  std::vector<std::string> names;
  for (const simulator::LoggedCall& line : lines) names.push_back(line.entryPoint);
  return names;
}

struct Case {
  const char* what;
  const char* missing;  // the library lacks PEXTOR_<missing>
  const char* led;      // the stored "LEDEnabled"
  bool linkFirst;       // connected (on the same library) before the member
  std::function<void(Focuser&)> member;
  bool fails;  // else the member must work and send sent
  std::vector<std::string> sent;
};

TEST(MissingEntryPoints, ASequenceThatNeedsOneSendsNothingAndChangesNothing) {
  const std::vector<Case> cases = {
      {"disconnect without LED red",
       "LEDRed",
       " 1",
       true,
       [](Focuser& f) { f.Link(kFalse16); },
       true,
       {"PEXTOR_FocuserOff"}},
      {"disconnect without close",
       "Close",
       " 0",
       true,
       [](Focuser& f) { f.Link(kFalse16); },
       true,
       {"PEXTOR_FocuserOff", "PEXTOR_LEDRed"}},
      {"connect without reset",
       "Reset",
       " 1",
       false,
       [](Focuser& f) { f.Link(kTrue16); },
       true,
       {}},
      {"move with the LED, without LED red",
       "LEDRed",
       " 1",
       true,
       [](Focuser& f) { f.Move(250); },
       true,
       {}},
      {"setup dialog's LED step without LED red",
       "LEDRed",
       " 1",
       true,
       [](Focuser& f) { f.SetupDialog(); },
       true,
       {}},
      {"move without the LED, without LED red",
       "LEDRed",
       " 0",
       true,
       [](Focuser& f) { f.Move(-250); },
       false,
       {"PEXTOR_FocuserSpeed", "PEXTOR_PWMFreq", "PEXTOR_FocuserReverse", "PEXTOR_FocuserOff"}},
      {"connect with the LED, without LED off",
       "LEDOff",
       " 1",
       false,
       [](Focuser& f) { f.Link(kTrue16); },
       false,
       {"PEXTOR_Open", "PEXTOR_Reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SimulatorLog log;
    const std::filesystem::path folder = LibraryWithout(c.missing);
    BoundPorts bound({folder});
    bound.ports.profile = {
        {"Reversed", " 0"}, {"Speed", "200"}, {"PWMFreq", " 3"}, {"LEDEnabled", c.led}};
    Focuser focuser(bound.ports, bound.setupDialog);
    if (c.linkFirst) focuser.Link(kTrue16);
    log.Take();
    const Bool16 linked = focuser.Link();

    if (c.fails) {
      const ErrorRecord error = ErrorOf([&] { c.member(focuser); });
      EXPECT_EQ(error.Number(), ErrorConstants::ErrDllEntryPoint);
      EXPECT_EQ(error.Description(), "Can't find DLL entry point PEXTOR_" + std::string(c.missing) +
                                         " in " + (folder / Module1::kLibraryFileName).string());
      EXPECT_EQ(focuser.Link(), linked);
      EXPECT_TRUE(bound.ports.HardwareCalls().empty()) << "a move waited";
    } else {
      c.member(focuser);
    }
    EXPECT_CALLS(EntryPoints(log.Take()), c.sent);
    EXPECT_EQ(focuser.IsMoving(), kFalse16);
  }
}

}  // namespace
}  // namespace pextor::test

namespace pextor::test {
namespace {

struct Sequence {
  const char* what;
  const char* led;
  const char* reversed;
  bool linkFirst;
  std::function<void(Focuser&)> member;
  // The emergency stop: its calls before the missing one are sent before it is found out.
  bool motorOffFirst = false;
};

// Every entry point a member's sequence calls, as seen on a controller that has them all,
// taken away in turn: the member then fails before the sequence sends anything (the
// disconnect: anything after its motor-off). So no sequence can call an entry point it has
// not made sure of first.
TEST(MissingEntryPoints, EveryEntryPointASequenceCallsIsMadeSureOfFirst) {
  const auto linkOff = [](Focuser& f) { f.Link(kFalse16); };
  const auto linkOn = [](Focuser& f) { f.Link(kTrue16); };
  const std::vector<Sequence> sequences = {
      {"disconnect", " 1", " 0", true, linkOff, true},
      {"connect, LED enabled", " 1", " 0", false, linkOn},
      {"connect, LED disabled", " 0", " 0", false, linkOn},
      {"move out, LED enabled", " 1", " 0", true, [](Focuser& f) { f.Move(250); }},
      {"move in, reversed, LED disabled", " 0", " 1", true, [](Focuser& f) { f.Move(-250); }},
      {"move in, LED enabled", " 1", " 0", true, [](Focuser& f) { f.Move(-250); }},
      {"move by 0", " 1", " 0", true, [](Focuser& f) { f.Move(0); }},
      {"setup dialog, LED enabled", " 1", " 0", false, [](Focuser& f) { f.SetupDialog(); }},
      {"setup dialog, LED disabled", " 0", " 0", false, [](Focuser& f) { f.SetupDialog(); }},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.what);
    const auto made = [&](FakePorts& ports, FakeSetupDialog& setupDialog) {
      ports.profile = {
          {"Reversed", s.reversed}, {"Speed", "200"}, {"PWMFreq", " 3"}, {"LEDEnabled", s.led}};
      auto focuser = std::make_unique<Focuser>(ports, setupDialog);
      if (s.linkFirst) focuser->Link(kTrue16);
      ports.log.clear();
      ports.controller->called.clear();
      return focuser;
    };
    FakePorts complete;
    FakeSetupDialog completeDialog(complete);
    const std::unique_ptr<Focuser> reference = made(complete, completeDialog);
    s.member(*reference);
    const std::vector<Controller::EntryPoint> calledEntryPoints = complete.controller->called;
    const CallLog referenceCalls = complete.HardwareCalls();
    ASSERT_FALSE(calledEntryPoints.empty());

    for (const Controller::EntryPoint missing : calledEntryPoints) {
      SCOPED_TRACE("without entry point " + std::string(EntryPointName(missing)));
      FakePorts ports;
      FakeSetupDialog setupDialog(ports);
      const std::unique_ptr<Focuser> focuser = made(ports, setupDialog);
      const Bool16 linked = focuser->Link();
      ports.controller->missingEntryPoint = missing;
      EXPECT_EQ(ErrorOf([&] { s.member(*focuser); }).Number(), ErrorConstants::ErrDllEntryPoint);
      CallLog before;
      if (s.motorOffFirst) {
        for (const std::string& call : referenceCalls) {
          if (call.rfind(std::string(EntryPointName(missing)), 0) == 0) break;
          before.push_back(call);
        }
      }
      EXPECT_CALLS(ports.HardwareCalls(), before);
      EXPECT_EQ(focuser->Link(), linked);
      EXPECT_EQ(focuser->IsMoving(), kFalse16);
    }
  }
}

}  // namespace
}  // namespace pextor::test
