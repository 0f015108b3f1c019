#pragma once
#include <boost/asio/ip/address.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "server/access_rules.h"
#include "server/device_api.h"
#include "server/http_types.h"
#include "server/recent_requests.h"
#include "server/setup_pages.h"

namespace pextor::alpaca {

// What the management API tells about the server.
struct ServerDescription {
  std::string serverName;
  std::string manufacturer;
  std::string manufacturerVersion;
  std::string location;
  std::string deviceName;
  std::string uniqueId;
};

// Every request of the server, after the HTTP layer has read it: who may ask (AccessRules),
// then the device API, the management API or the setup pages. Answers as the protocol has
// them; a request the server does not understand is HTTP 400 with the reason in plain text.
// For the server's thread only.
class RequestRouter {
 public:
  using Send = std::function<void(Response)>;
  RequestRouter(FocuserApi& focuser, SetupPages& setup, ServerDescription description,
                RecentRequests& recent);

  void SetAccess(AccessRules rules) { rules_ = std::move(rules); }
  // Answers request from peer through send, at once or (a Move that waits for a run) later.
  void Handle(const Request& request, const boost::asio::ip::address& peer, Send send);

  // The first is 1; one more for each answer of the protocol's.
  std::uint32_t LastTransaction() const { return transactions_; }

 private:
  void HandleDevice(const Request& request, std::string_view member, const Send& send);
  Response Management(const Request& request, std::string_view path);
  Response Protocol(const Request& request, Json answer, std::uint32_t clientTransaction);

  FocuserApi& focuser_;
  SetupPages& setup_;
  ServerDescription description_;
  RecentRequests& recent_;
  AccessRules rules_{false, {}};
  std::uint32_t transactions_ = 0;
};

// A plain-text answer (400, 403, 404, 413, 431, 500).
Response TextResponse(unsigned version, http::status status, std::string text);

}  // namespace pextor::alpaca
