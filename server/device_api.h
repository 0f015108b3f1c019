#pragma once
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "driver/focuser.h"
#include "driver/motor_gate.h"
#include "server/http_types.h"
#include "server/request_parameters.h"

namespace pextor::alpaca {

using Json = nlohmann::ordered_json;

// The protocol's focuser members, each one call of the driver's Focuser, served on one
// thread (the server's). An answer is the protocol's body without the transaction numbers:
// "Value" on every GET and on the PUTs that return one, "ErrorNumber" and "ErrorMessage"
// (the driver's error, its number mapped by ProtocolErrorNumber).
class FocuserApi {
 public:
  using Reply = std::function<void(Json answer)>;

  // gate is the one the Focuser's runs hold; a Move that finds a run in progress waits on
  // executor (polling the gate) instead of blocking the thread, so every other request is
  // still served at once.
  FocuserApi(Focuser& focuser, boost::asio::any_io_executor executor,
             MotorGate& gate = MotorGate::OfProcess());
  FocuserApi(const FocuserApi&) = delete;
  FocuserApi& operator=(const FocuserApi&) = delete;

  // Runs member (lower case) as method with parameters and replies, at once or, for a Move
  // that waits for a run, later. BadRequest for a member the focuser does not have for
  // method, a missing parameter or a value that is not one.
  void Call(std::string_view member, http::verb method, const RequestParameters& parameters,
            Reply reply);

  // The members with their method, for the endpoint list.
  struct Member {
    std::string_view name;
    http::verb method;
  };
  static const std::vector<Member>& Members();

 private:
  Json Get(std::string_view member);
  Json Put(std::string_view member, const RequestParameters& parameters);
  bool RunInProgress() const;
  // Runs call once no run of the motor is in progress, after the calls queued before it.
  void WhenStopped(std::function<Json()> call, Reply reply);
  void ServeWaiting();

  Focuser& focuser_;
  MotorGate& gate_;
  boost::asio::steady_timer poll_;
  struct Waiting {
    std::function<Json()> call;
    Reply reply;
  };
  std::deque<Waiting> waiting_;
};

// The protocol's answer of a call that failed with a driver error, with or without a Value.
Json ErrorAnswer(std::int32_t driverNumber, const std::string& description);
Json OkAnswer();
Json OkAnswer(Json value);

}  // namespace pextor::alpaca
