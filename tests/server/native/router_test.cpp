#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/request_router.h"
#include "tests/driver/driver_fixture.h"

namespace pextor::test {
namespace {

namespace http = alpaca::http;
using Json = nlohmann::ordered_json;

// The router over a Focuser on fakes (its Move returning once running, as the server's),
// with the setup pages and a motor test that is never started here.
class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    StoreTypicalSettings(ports);
    ports.log.clear();
  }

  // The answer, once there (a Move that waits for a run is answered when io has run).
  std::optional<alpaca::Response> Ask(
      http::verb method, std::string target, std::string body = "",
      std::vector<std::pair<http::field, std::string>> headers = {}) {
    alpaca::Request request{method, target, 11};
    request.set(http::field::host, "127.0.0.1:11111");
    for (auto& [field, value] : headers) request.set(field, value);
    request.body() = body;
    request.prepare_payload();
    std::optional<alpaca::Response> answer;
    router.Handle(request, boost::asio::ip::make_address("127.0.0.1"),
                  [&answer](alpaca::Response r) { answer = std::move(r); });
    io.poll();
    return answer;
  }
  Json AskJson(http::verb method, std::string target, std::string body = "") {
    const auto answer = Ask(method, std::move(target), std::move(body));
    EXPECT_TRUE(answer.has_value());
    if (!answer) return {};
    EXPECT_EQ(answer->result(), http::status::ok) << answer->body();
    EXPECT_EQ((*answer)[http::field::content_type], "application/json");
    return Json::parse(answer->body());
  }

  FakePorts ports;
  FakeSetupDialog dialog{ports};
  MotorGate gate;
  SharedConnection connection;
  Focuser focuser{ports, dialog, Focuser::MoveReturn::OnceRunning, gate, connection};
  boost::asio::io_context io;
  alpaca::FocuserApi api{focuser, io.get_executor(), gate};
  alpaca::MotorTest motorTest{io.get_executor(), [] { return nullptr; }};
  alpaca::SetupPages pages{
      alpaca::SetupPages::Surroundings{
          ports, AppIdentity{"Pellanvord PEXTOR ASCOM", 1, 3, 0, {}},
          [] {
            return alpaca::ServingInfo{"127.0.0.1", 11111, 32227, false, {}};
          },
          [](const alpaca::ServerChoices&) { return std::vector<std::string>{}; }, motorTest},
      "the-token"};
  alpaca::RecentRequests recent;
  alpaca::RequestRouter router{
      api, pages,
      alpaca::ServerDescription{"PEXTOR Alpaca Server", "Pellanvord", "1.3.0", "", "Focuser", "id"},
      recent};
};

TEST_F(RouterTest, AGetIsTheProtocolsAnswerWithTheIdsInOrder) {
  const Json a = AskJson(http::verb::get, "/api/v1/focuser/0/maxstep?clienttransactionid=9");
  EXPECT_EQ(
      a.dump(),
      R"({"Value":1000,"ClientTransactionID":9,"ServerTransactionID":1,"ErrorNumber":0,"ErrorMessage":""})");
  const Json b = AskJson(http::verb::get, "/api/v1/focuser/0/stepsize");
  EXPECT_EQ(b["ServerTransactionID"], 2);
  EXPECT_EQ(b["Value"], 0.0);
  EXPECT_EQ(b["ErrorNumber"], 0x400);
  EXPECT_EQ(b["ErrorMessage"], "Property Get StepSize is not implemented in this driver.");
}

TEST_F(RouterTest, MoveReturnsOnceRunningWhateverTheOptionSays) {
  ports.profile["AsynchronousMove"] = "0";
  // A Move that returns once the motor runs needs a connection.
  AskJson(http::verb::put, "/api/v1/focuser/0/connected", "Connected=True");
  ports.log.clear();
  EXPECT_EQ(AskJson(http::verb::get, "/api/v1/focuser/0/interfaceversion")["Value"], 4);
  const Json moved =
      AskJson(http::verb::put, "/api/v1/focuser/0/move", "Position=250&ClientTransactionID=3");
  EXPECT_EQ(
      moved.dump(),
      R"({"ClientTransactionID":3,"ServerTransactionID":3,"ErrorNumber":0,"ErrorMessage":""})");
  EXPECT_CALLS(ports.HardwareCalls(),
               (CallLog{"PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3", "PEXTOR_LEDGreen",
                        "PEXTOR_FocuserForward", "ArmStop 250"}));
  EXPECT_EQ(AskJson(http::verb::get, "/api/v1/focuser/0/ismoving")["Value"], true);
  ASSERT_TRUE(ports.stops.RunLast());
  EXPECT_EQ(AskJson(http::verb::get, "/api/v1/focuser/0/ismoving")["Value"], false);
}

TEST_F(RouterTest, AMoveDuringARunIsAnsweredWhenTheRunHasEndedOthersAtOnce) {
  AskJson(http::verb::put, "/api/v1/focuser/0/connected", "Connected=True");
  AskJson(http::verb::put, "/api/v1/focuser/0/move", "Position=250");
  ports.log.clear();
  const auto waiting = Ask(http::verb::put, "/api/v1/focuser/0/move", "Position=-100");
  EXPECT_FALSE(waiting.has_value());
  EXPECT_EQ(AskJson(http::verb::get, "/api/v1/focuser/0/ismoving")["Value"], true);
  EXPECT_TRUE(ports.HardwareCalls().empty());
  ASSERT_TRUE(ports.stops.RunLast());
  // The waiting Move reaches the driver at the next poll of the gate.
  io.restart();
  io.run_for(std::chrono::milliseconds(50));
  EXPECT_CALLS(
      ports.HardwareCalls(),
      (CallLog{"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_FocuserSpeed 200", "PEXTOR_PWMFreq 3",
               "PEXTOR_LEDGreen", "PEXTOR_FocuserReverse", "ArmStop 100"}));
}

TEST_F(RouterTest, TheDriversErrorsKeepTheirDescription) {
  ports.profile.erase("Speed");
  const Json a = AskJson(http::verb::put, "/api/v1/focuser/0/move", "Position=10");
  EXPECT_EQ(a["ErrorNumber"], 0x80D);
  EXPECT_EQ(a["ErrorMessage"],
            "Type mismatch: the setting \"Speed\" is not stored. Open the driver's setup dialog "
            "and press OK.");
  EXPECT_FALSE(a.contains("Value"));
  const Json b = AskJson(http::verb::put, "/api/v1/focuser/0/action", "Action=x&Parameters=");
  EXPECT_EQ(b["Value"], "");
  EXPECT_EQ(b["ErrorNumber"], 0x40C);
}

TEST_F(RouterTest, WhatTheServerDoesNotUnderstandIs400InPlainText) {
  const struct {
    http::verb method;
    const char* target;
    const char* body;
  } rows[] = {
      {http::verb::get, "/api/v1/FOCUSER/0/name", ""},
      {http::verb::get, "/api/v1/focuser/0/Name", ""},
      {http::verb::get, "/api/v1/telescope/0/name", ""},
      {http::verb::get, "/api/v1/focuser/1/name", ""},
      {http::verb::get, "/api/v1/focuser/00/name", ""},
      {http::verb::get, "/api/v1/focuser/0/descrip", ""},
      {http::verb::get, "/api/v1/focuser/0/move", ""},
      {http::verb::put, "/api/v1/focuser/0/name", ""},
      {http::verb::put, "/api/v1/focuser/0/move", "Position=abc"},
      {http::verb::put, "/api/v1/focuser/0/move", "pOSITION=1"},
      {http::verb::put, "/api/v1/focuser/0/move", ""},
      {http::verb::put, "/api/v1/focuser/0/connected", "Connected="},
      {http::verb::put, "/api/v1/focuser/0/connected", "Connected=2"},
      {http::verb::post, "/api/v1/focuser/0/halt", ""},
      {http::verb::put, "/management/apiversions", ""},
      {http::verb::get, "/management/v2/description", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target + std::string(" ") + row.body);
    const auto answer = Ask(row.method, row.target, row.body);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->result(), http::status::bad_request);
    EXPECT_EQ((*answer)[http::field::content_type], "text/plain; charset=utf-8");
  }
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

TEST_F(RouterTest, SetupPathsOtherThanTheTwoAndCrossSiteRequestsAre403) {
  EXPECT_EQ(Ask(http::verb::get, "/setup")->result(), http::status::ok);
  EXPECT_EQ(Ask(http::verb::get, "/setup/v1/focuser/0/setup")->result(), http::status::ok);
  for (const char* path : {"/setup/", "/setup/v1/focuser/1/setup", "/setup/v1/focuser/0/setupx"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Ask(http::verb::get, path)->result(), http::status::forbidden);
  }
  EXPECT_EQ(Ask(http::verb::post, "/setup/v1/focuser/0/setup", "Speed=1&do=ok")->result(),
            http::status::forbidden);
  const auto crossSite = Ask(http::verb::put, "/api/v1/focuser/0/move", "Position=5",
                             {{http::field::origin, "http://example.com"}});
  EXPECT_EQ(crossSite->result(), http::status::forbidden);
  EXPECT_TRUE(ports.HardwareCalls().empty());
}

TEST_F(RouterTest, TheFocusersSetupPageStoresThroughTheDialogsLogic) {
  const auto stored = Ask(http::verb::post, "/setup/v1/focuser/0/setup",
                          "token=the-token&do=ok&Speed=300&Reversed=1&PWMFreq=4x&LongestMove=500");
  EXPECT_EQ(stored->result(), http::status::see_other);
  // The speed field keeps the speed in range, as the dialog's does.
  EXPECT_EQ(ports.profile["Speed"], "255");
  // The others in the text form the dialog writes (a blank where a sign would be).
  EXPECT_EQ(ports.profile["Reversed"], " 1");
  EXPECT_EQ(ports.profile["PWMFreq"], " 2");
  EXPECT_EQ(ports.profile["LEDEnabled"], " 0");
  EXPECT_EQ(ports.profile["LongestMove"], " 500");
  const auto page = Ask(http::verb::get, "/setup/v1/focuser/0/setup");
  EXPECT_NE(page->body().find("The settings are stored."), std::string::npos);
  EXPECT_NE(page->body().find("name=\"Speed\" size=\"6\" value=\"255\""), std::string::npos);
}

}  // namespace
}  // namespace pextor::test
