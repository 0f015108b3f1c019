#pragma once
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <cstdint>

namespace pextor::alpaca {

// The protocol's discovery: a datagram that holds "alpacadiscovery1" is answered to its
// sender with {"AlpacaPort": port}. The socket is shared with other responders on the same
// port (SO_REUSEADDR), which needs no administrator rights.
class DiscoveryResponder {
 public:
  DiscoveryResponder(boost::asio::io_context& io, std::uint16_t alpacaPort);

  // Listens at where (replacing an earlier one); an error when it cannot.
  boost::system::error_code Listen(const boost::asio::ip::udp::endpoint& where);
  std::uint16_t Port() const;

 private:
  void Receive();

  boost::asio::io_context& io_;
  std::uint16_t alpacaPort_;
  boost::asio::ip::udp::socket socket_;
  std::array<char, 1024> datagram_{};
  boost::asio::ip::udp::endpoint sender_;
  std::string answer_;
};

}  // namespace pextor::alpaca
