#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

struct LinkCase : NamedRow {
  std::string led;
  bool linkedBefore;
  Bool16 newVal;
  std::int32_t openResult;
  CallLog calls;
  Bool16 linkedAfter;
  bool fails;
};

class LinkTable : public DriverTable<LinkCase> {};

TEST_P(LinkTable, CallsAndStateFollowTheTable) {
  const LinkCase& c = GetParam();
  ports.profile["LEDEnabled"] = c.led;
  Focuser& f = Made();
  if (c.linkedBefore) {
    f.Link(kTrue16);
    ports.log.clear();
  }
  ports.controller->openResult = c.openResult;
  if (c.fails) {
    const ErrorRecord raised = ErrorOf([&] { f.Link(c.newVal); });
    EXPECT_EQ(raised.Number(), static_cast<std::int32_t>(0x80040401));
    EXPECT_EQ(raised.Source(), "ASCOM Focuser Driver for Pellanvord PEXTOR");
    EXPECT_EQ(raised.Description(), "Property Let Link The PEXTOR is not connected.");
  } else {
    f.Link(c.newVal);
  }
  EXPECT_EQ(ports.HardwareCalls(), c.calls);
  EXPECT_EQ(f.Link(), c.linkedAfter);
  EXPECT_EQ(ports.log.front(), "Read PEXTOR.Focuser LEDEnabled []");
}

const CallLog kDisconnect = {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"};

INSTANTIATE_TEST_SUITE_P(
    Link, LinkTable,
    ::testing::Values(
        LinkCase{"DisconnectNeverLinked", " 1", false, kFalse16, 1, kDisconnect, kFalse16, false},
        LinkCase{"DisconnectLinkedLedOffStillRed", " 0", true, kFalse16, 1, kDisconnect, kFalse16,
                 false},
        LinkCase{"ConnectLedDisabled",
                 " 0",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset", "PEXTOR_LEDOff"},
                 kTrue16,
                 false},
        LinkCase{"ConnectLedEnabled",
                 " 1",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"ConnectLedTwoCountsAsEnabled",
                 " 2",
                 false,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"AnyNonZeroConnects",
                 " 1",
                 false,
                 1,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false},
        LinkCase{"ConnectWhileLinkedOpensAgain",
                 " 0",
                 true,
                 kTrue16,
                 1,
                 {"PEXTOR_Open", "PEXTOR_Reset", "PEXTOR_LEDOff"},
                 kTrue16,
                 false},
        LinkCase{"ControllerAbsent", " 1", false, kTrue16, 0, {"PEXTOR_Open"}, kFalse16, true},
        LinkCase{
            "ControllerAbsentKeepsLinked", " 1", true, kTrue16, 0, {"PEXTOR_Open"}, kTrue16, true},
        LinkCase{"OnlyLow16BitsOfOpenCount",
                 " 1",
                 false,
                 kTrue16,
                 0x10000,
                 {"PEXTOR_Open"},
                 kFalse16,
                 true},
        LinkCase{"HighBitsIgnoredWhenLowSet",
                 " 1",
                 false,
                 kTrue16,
                 -65535,
                 {"PEXTOR_Open", "PEXTOR_Reset"},
                 kTrue16,
                 false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DriverTest, BadLedSettingFailsLinkBeforeTheController) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"", 13}, {"yes", 13}, {"99999", 6}};
  for (const auto& [text, number] : cases) {
    ports.profile["LEDEnabled"] = text;
    Focuser& f = Made();
    for (const Bool16 newVal : {kTrue16, kFalse16}) {
      SCOPED_TRACE(newVal == kTrue16 ? "Link True" : "Link False");
      EXPECT_EQ(ErrorOf([&] { f.Link(newVal); }).Number(), number) << "'" << text << "'";
    }
    EXPECT_TRUE(ports.HardwareCalls().empty());
    EXPECT_EQ(f.Link(), kFalse16);
  }
}

TEST_F(DriverTest, ConnectClearsTheMovingFlag) {
  Focuser& f = Made();
  Bool16 movingAfterConnect = kTrue16;
  ports.delay->duringWait = [&] {
    f.Link(kTrue16);
    movingAfterConnect = f.IsMoving();
  };
  f.Move(10);
  EXPECT_EQ(movingAfterConnect, kFalse16);
}

}  // namespace
}  // namespace pextor::test
