#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <memory>

#include "server/request_router.h"

namespace pextor::alpaca {

// How much one client may take of the server.
struct HttpLimits {
  std::size_t headerBytes = 8 * 1024;  // request line and headers: more is 431
  std::size_t bodyBytes = 64 * 1024;   // more is 413
  std::size_t connections = 64;        // more wait until one closes
  // A connection that has not sent a whole request this long after the last answer (idle,
  // or sending slowly) is closed.
  std::chrono::milliseconds idle{std::chrono::seconds(30)};
};

// The HTTP/1.1 side of the server (Boost.Beast): accepts connections, reads requests within
// the limits, hands them to the router and writes its answers, keeping a connection open
// for the next request as the client asks. Every connection is served asynchronously on
// the one thread that runs io, so a slow client holds nobody else.
class HttpListener {
 public:
  HttpListener(boost::asio::io_context& io, RequestRouter& router, HttpLimits limits = {});
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Listens at where (replacing an earlier one); an error when it cannot.
  boost::system::error_code Listen(const boost::asio::ip::tcp::endpoint& where);
  // The port it listens on (the one chosen when Listen was given 0).
  std::uint16_t Port() const;
  std::size_t OpenConnections() const { return *open_; }

 private:
  class Connection;
  void Accept();

  boost::asio::io_context& io_;
  RequestRouter& router_;
  HttpLimits limits_;
  boost::asio::ip::tcp::acceptor acceptor_;
  // Shared with the connections, which may end after the listener.
  std::shared_ptr<std::size_t> open_;
  std::shared_ptr<bool> alive_;
  bool accepting_ = false;
};

}  // namespace pextor::alpaca
