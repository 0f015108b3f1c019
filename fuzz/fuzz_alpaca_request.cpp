// The server's HTTP parsing (Boost.Beast's parser within the server's limits) and its routing
// into the driver on fakes: whatever the bytes, no crash, no leak, and every answer is one the
// protocol allows: 200 with the protocol's JSON body (the keys cased so, the transaction
// numbers), a setup page or a refusal in plain text.
#include <boost/asio/io_context.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/request_router.h"
#include "tests/support/fakes/fake_ports.h"

namespace {

namespace pa = pextor::alpaca;
namespace http = pa::http;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "BROKEN ANSWER: %s\n", what);
  std::abort();
}

struct World {
  World() {
    ports.profile = {{"Speed", "200"}, {"Reversed", " 0"}, {"PWMFreq", " 3"}, {"LEDEnabled", " 1"}};
  }
  pextor::test::FakePorts ports;
  pextor::test::FakeSetupDialog dialog{ports};
  pextor::MotorGate gate;
  pextor::SharedConnection connection;
  pextor::Focuser focuser{ports, dialog, pextor::Focuser::MoveReturn::OnceRunning, gate,
                          connection};
  boost::asio::io_context io;
  pa::FocuserApi api{focuser, io.get_executor(), gate};
  pa::MotorTest motorTest{io.get_executor(), [] { return nullptr; }};
  pa::SetupPages pages{
      pa::SetupPages::Surroundings{
          ports, pextor::AppIdentity{"Pellanvord PEXTOR ASCOM", 1, 3, 0, {}},
          [] {
            return pa::ServingInfo{"127.0.0.1", 11111, 32227, false, {}};
          },
          [](const pa::ServerChoices&) { return std::vector<std::string>{}; }, motorTest},
      "token"};
  pa::RecentRequests recent;
  pa::RequestRouter router{api, pages, pa::ServerDescription{"s", "m", "1", "", "d", "u"}, recent};
};

void Check(const pa::Response& answer) {
  const unsigned status = answer.result_int();
  const std::string type(answer[http::field::content_type]);
  if (status == 200 && type == "application/json") {
    const auto body = nlohmann::json::parse(answer.body(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) Fail("200 without a JSON object");
    for (const char* key :
         {"ClientTransactionID", "ServerTransactionID", "ErrorNumber", "ErrorMessage"}) {
      if (!body.contains(key)) Fail("a key of the protocol's answer is missing");
    }
    if (body.size() != 4 && !(body.size() == 5 && body.contains("Value"))) Fail("unknown keys");
    if (body["ServerTransactionID"].get<std::uint32_t>() < 1) Fail("ServerTransactionID 0");
    return;
  }
  if (status == 200 || status == 303) {
    if (!type.starts_with("text/html") && status == 200) Fail("200 neither JSON nor a page");
    return;
  }
  if (status != 400 && status != 403 && status != 404 && status != 405) Fail("unexpected status");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World;  // one server for every input, as one run serves many
  http::request_parser<http::string_body> parser;
  parser.header_limit(8 * 1024);
  parser.body_limit(64 * 1024);
  parser.eager(true);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  if (!error && !parser.is_done()) parser.put_eof(error);
  if (error || !parser.is_done()) return 0;
  std::optional<pa::Response> answer;
  world->router.Handle(parser.get(), boost::asio::ip::make_address("127.0.0.1"),
                       [&answer](pa::Response r) { answer = std::move(r); });
  // A run the request started ends at its stop; a Move that waited for it is answered then.
  while (world->ports.stops.RunLast()) {
    world->io.restart();
    world->io.poll();
  }
  world->io.restart();
  world->io.poll();
  if (answer) Check(*answer);
  world->ports.log.clear();
  return 0;
}
