#include <gtest/gtest.h>

#include "server/access_rules.h"

namespace pextor::test {
namespace {

using alpaca::AccessRules;
namespace http = alpaca::http;
namespace ip = boost::asio::ip;

alpaca::Request RequestWith(std::string host, http::field field = http::field::unknown,
                            std::string value = "") {
  alpaca::Request request{http::verb::put, "/api/v1/focuser/0/move", 11};
  request.set(http::field::host, host);
  if (field != http::field::unknown) request.set(field, value);
  return request;
}

TEST(AccessRules, ThisComputerAlwaysOthersOnlyWithNetworkAccessAndOnTheList) {
  const auto loopback = ip::make_address("127.0.0.1");
  const auto near = ip::make_address("192.168.1.20");
  const auto far = ip::make_address("10.1.2.3");
  const alpaca::Request plain = RequestWith("127.0.0.1:11111");
  EXPECT_FALSE(AccessRules(false, {}).Refusal(plain, loopback));
  EXPECT_TRUE(AccessRules(false, {}).Refusal(plain, near));
  EXPECT_FALSE(AccessRules(true, {}).Refusal(plain, near));
  EXPECT_FALSE(AccessRules(true, {"192.168.1.0/24"}).Refusal(plain, near));
  EXPECT_TRUE(AccessRules(true, {"192.168.1.0/24"}).Refusal(plain, far));
  EXPECT_FALSE(AccessRules(true, {"10.1.2.3"}).Refusal(plain, far));
  EXPECT_FALSE(AccessRules(true, {"192.168.1.0/24"}).Refusal(plain, loopback));
}

// A page of a site whose name its DNS points at 127.0.0.1 sends that name as Host and as
// Origin alike: while the server serves only this computer, only its own names are served.
TEST(AccessRules, WhileServingThisComputerOnlyItsOwnHostNamesAreServed) {
  const auto loopback = ip::make_address("127.0.0.1");
  const struct {
    const char* host;
    bool refused;
  } rows[] = {
      {"127.0.0.1:11111", false},
      {"localhost:11111", false},
      {"[::1]:11111", false},
      {"127.0.0.2", false},
      {"attacker.example:11111", true},
      {"192.168.1.20:11111", true},
      {"", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.host);
    EXPECT_EQ(
        AccessRules(false, {})
            .Refusal(RequestWith(row.host, http::field::origin, std::string("http://") + row.host),
                     loopback)
            .has_value(),
        row.refused);
  }
  // With other computers allowed, the server is reached by whatever name they use for it.
  EXPECT_FALSE(AccessRules(true, {}).Refusal(RequestWith("focuspc:11111"), loopback));
}

TEST(AccessRules, ARequestFromAnotherSitesPageIsRefused) {
  const auto loopback = ip::make_address("127.0.0.1");
  const AccessRules rules(false, {});
  const struct {
    http::field field;
    const char* value;
    bool refused;
  } rows[] = {
      {http::field::origin, "http://127.0.0.1:11111", false},
      {http::field::origin, "HTTP://127.0.0.1:11111", false},
      {http::field::referer, "http://127.0.0.1:11111/setup", false},
      {http::field::origin, "http://example.com", true},
      {http::field::origin, "null", true},
      {http::field::origin, "http://127.0.0.1:11112", true},
      {http::field::origin, "http://127.0.0.1", true},
      {http::field::origin, "https://127.0.0.1:11111", false},
      {http::field::origin, "http://127.0.0.1:11111@example.com", true},
      {http::field::referer, "http://localhost:11111/", true},
      {http::field::referer, "file:///C:/page.htm", true},
      {http::field::referer, "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(
        rules.Refusal(RequestWith("127.0.0.1:11111", row.field, row.value), loopback).has_value(),
        row.refused);
  }
}

}  // namespace
}  // namespace pextor::test
