#pragma once
#include <boost/asio/io_context.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/focuser.h"
#include "platform/app_identity.h"
#include "platform/driver_ports.h"
#include "server/device_api.h"
#include "server/discovery_responder.h"
#include "server/focuser_session.h"
#include "server/http_listener.h"
#include "server/motor_test.h"
#include "server/recent_requests.h"
#include "server/request_router.h"
#include "server/server_choices.h"
#include "server/setup_pages.h"

namespace pextor::alpaca {

// The whole server on one io_context, run by one thread: focuser 0 (the driver's Focuser,
// built from ports, whose Move always returns once the motor runs), the HTTP listener with
// its router, the discovery responder, the setup pages and the motor test. Every member is
// for the thread that runs io.
class AlpacaServer {
 public:
  struct Surroundings {
    DriverPorts& ports;
    AppIdentity identity;
    FocuserSession::FindLibrary findLibrary;
    HttpLimits limits;
    std::string (*makeId)() = &NewGuid;
  };
  // choices: where to serve and who may connect, for this run; the stored ones are read
  // and written through ports' profile store when they change. Fails as the Focuser's
  // construction fails.
  AlpacaServer(boost::asio::io_context& io, Surroundings surroundings, ServerChoices choices);
  // A connected focuser is disconnected, so the motor is off when the server ends.
  ~AlpacaServer();
  AlpacaServer(const AlpacaServer&) = delete;
  AlpacaServer& operator=(const AlpacaServer&) = delete;

  // Listens; the reason, in words for the user, when it cannot.
  std::optional<std::string> Start();
  // Stores choices; applies network access and the allow list at once (a port at the next
  // start). Says what it did.
  std::vector<std::string> ChangeChoices(const ServerChoices& choices);
  ServingInfo Serving() const;
  // A line for the window's list of requests (what the window's own changes did).
  void Note(std::string line) { recent_.Request(std::move(line)); }
  const RecentRequests& Recent() const { return recent_; }
  std::uint16_t Port() const { return listener_.Port(); }

 private:
  std::optional<std::string> Bind(bool networkAccess);

  class NoSetupDialog final : public SetupDialogPort {
   public:
    SetupDialogResult ShowSetupDialog(std::string_view driverId) override;
  };

  Surroundings surroundings_;
  ServerChoices choices_;
  NoSetupDialog noDialog_;
  Focuser focuser_;
  RecentRequests recent_;
  FocuserApi api_;
  MotorTest motorTest_;
  SetupPages setup_;
  RequestRouter router_;
  HttpListener listener_;
  DiscoveryResponder discovery_;
};

}  // namespace pextor::alpaca
