#pragma once
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/http_types.h"

namespace pextor::alpaca {

// Who may use the server. Programs on this computer always may; other computers only while
// network access is on, and then only those on the allow list when it has entries. A
// request from a web page of another site (an Origin or Referer header naming another
// host than the one the request was sent to) is refused whoever sends it: a page in the
// user's browser must not move the motor.
class AccessRules {
 public:
  AccessRules(bool networkAccess, const std::vector<std::string>& allowed);

  // The reason the request is refused (HTTP 403), or none.
  std::optional<std::string> Refusal(const Request& request,
                                     const boost::asio::ip::address& peer) const;

 private:
  bool PeerAllowed(const boost::asio::ip::address& peer) const;

  bool networkAccess_;
  std::vector<std::string> allowed_;
};

}  // namespace pextor::alpaca
