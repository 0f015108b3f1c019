/*
 * Answers discovery datagrams over UDP with a JSON text built once in the constructor. Listen
 * starts a chain in which a completed receive sends its answer, if one is due, and then starts the
 * next receive. Just one receive is pending at a time, because datagram_ and sender_ are shared by
 * all of them.
 */
#include "server/discovery_responder.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace pextor::alpaca {
namespace {

namespace asio = boost::asio;
using udp = asio::ip::udp;
// Some senders pad the datagram, so it is looked for anywhere in it.
constexpr std::string_view kQuestion = "alpacadiscovery1";

}  // namespace

DiscoveryResponder::DiscoveryResponder(asio::io_context& io, std::uint16_t alpacaPort)
    : io_(io),
      alpacaPort_(alpacaPort),
      socket_(io),
      answer_(nlohmann::json{{"AlpacaPort", alpacaPort}}.dump()) {}

boost::system::error_code DiscoveryResponder::Listen(const udp::endpoint& where) {
  boost::system::error_code error;
  // The old socket closes first, which cancels its receive and frees the port. If opening or
  // binding then fails, nothing is listening.
  if (socket_.is_open()) socket_.close(error);
  udp::socket fresh(io_);
  fresh.open(where.protocol(), error);
  if (!error) fresh.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) fresh.bind(where, error);
  if (error) return error;
  socket_ = std::move(fresh);
  Receive();
  return {};
}

std::uint16_t DiscoveryResponder::Port() const {
  boost::system::error_code error;
  // Without a bound socket this gives 0 instead of throwing.
  return socket_.local_endpoint(error).port();
}

void DiscoveryResponder::Receive() {
  socket_.async_receive_from(
      asio::buffer(datagram_), sender_, [this](boost::system::error_code error, std::size_t n) {
        // The cancelled receive of a closed or replaced socket ends its chain here.
        if (error == asio::error::operation_aborted || !socket_.is_open()) return;
        if (!error &&
            std::string_view(datagram_.data(), n).find(kQuestion) != std::string_view::npos) {
          boost::system::error_code ignored;
          socket_.send_to(asio::buffer(answer_), sender_, 0, ignored);
        }
        // A failed receive (Windows reports an earlier send's unreachable port here) does
        // not end the responder.
        Receive();
      });
}

}  // namespace pextor::alpaca
