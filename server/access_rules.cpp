#include "server/access_rules.h"

#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

namespace pextor::alpaca {
namespace {

namespace ip = boost::asio::ip;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

// The host and port an Origin or Referer names, as "host:port" in lower case; none when it
// is no absolute http URL (such as "null").
std::optional<std::string> AuthorityOf(std::string_view url) {
  const std::size_t mark = url.find("://");
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lower(url.substr(0, mark));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view authority = url.substr(mark + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Whoever adds a user name to a URL to look like another host is another site too.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string host(authority);
  const std::size_t bracket = host.rfind(']');
  const std::size_t colon = host.rfind(':');
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
    host += scheme == "https" ? ":443" : ":80";
  }
  return Lower(host);
}

// The Host header as "host:port" in lower case.
std::string HostOf(const Request& request) {
  std::string host = Lower(request[http::field::host]);
  const std::size_t bracket = host.rfind(']');
  const std::size_t colon = host.rfind(':');
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
    host += ":80";
  }
  return host;
}

bool FromAnotherSite(const Request& request, http::field field) {
  const auto header = request.find(field);
  if (header == request.end()) return false;
  const std::optional<std::string> authority = AuthorityOf(header->value());
  return !authority || *authority != HostOf(request);
}

// Whether "host:port" names this computer: localhost or a loopback address. A web page whose
// own name an attacker's DNS points at 127.0.0.1 sends its own name as Host (and as Origin),
// so only the Host tells such a request from a local program's.
bool NamesThisComputer(const std::string& hostAndPort) {
  std::string host = hostAndPort.substr(0, hostAndPort.rfind(':'));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host == "localhost") return true;
  boost::system::error_code error;
  const ip::address address = ip::make_address(host, error);
  return !error && address.is_loopback();
}

bool InNetwork(const ip::address& peer, const std::string& entry) {
  boost::system::error_code error;
  if (entry.find('/') == std::string::npos) {
    const ip::address address = ip::make_address(entry, error);
    return !error && address == peer;
  }
  if (peer.is_v4()) {
    const ip::network_v4 network = ip::make_network_v4(entry, error);
    return !error && ip::make_network_v4(peer.to_v4(), network.prefix_length()).canonical() ==
                         network.canonical();
  }
  const ip::network_v6 network = ip::make_network_v6(entry, error);
  return !error && ip::make_network_v6(peer.to_v6(), network.prefix_length()).canonical() ==
                       network.canonical();
}

}  // namespace

AccessRules::AccessRules(bool networkAccess, const std::vector<std::string>& allowed)
    : networkAccess_(networkAccess), allowed_(allowed) {}

bool AccessRules::PeerAllowed(const ip::address& peer) const {
  if (peer.is_loopback()) return true;
  if (!networkAccess_) return false;
  if (allowed_.empty()) return true;
  for (const std::string& entry : allowed_) {
    if (InNetwork(peer, entry)) return true;
  }
  return false;
}

std::optional<std::string> AccessRules::Refusal(const Request& request,
                                                const ip::address& peer) const {
  if (!PeerAllowed(peer)) {
    return networkAccess_ ? "This computer's address is not on the server's allow list."
                          : "The server serves only programs on its own computer.";
  }
  if (!networkAccess_ && !NamesThisComputer(HostOf(request))) {
    return "A request for another host name is refused: the server serves only this computer "
           "(localhost, 127.0.0.1).";
  }
  if (FromAnotherSite(request, http::field::origin) ||
      FromAnotherSite(request, http::field::referer)) {
    return "A request from a web page of another site is refused.";
  }
  return std::nullopt;
}

}  // namespace pextor::alpaca
