/*
 * Serves HTTP connections in a cycle of read, route and write, driven by completion handlers.
 * Accept makes a Connection for each accepted socket; after that, the shared pointers held by
 * pending handlers and reply callbacks keep it alive. When the last of them goes, the destructor
 * gives back the place counted in open_ and restarts Accept if it had stopped. The router is held
 * by reference and must outlive the connections, not just the listener.
 */
#include "server/http_listener.h"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>

#include "product_identity.h"

namespace pextor::alpaca {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
// What a refused client may still send after its answer, read and dropped so that closing
// does not reset the connection before the client has read the answer.
constexpr std::size_t kDrainBytes = 1024 * 1024;
constexpr std::chrono::seconds kDrainTime{2};

}  // namespace

class HttpListener::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpListener& listener)
      : stream_(std::move(socket)),
        router_(listener.router_),
        limits_(listener.limits_),
        open_(listener.open_),
        listenerAlive_(listener.alive_),
        listener_(&listener) {
    // With the error argument, a client that is already gone leaves an unspecified address instead
    // of an exception.
    boost::system::error_code error;
    peer_ = stream_.socket().remote_endpoint(error).address();
    ++*open_;
  }
  ~Connection() {
    --*open_;
    // A place is free again: the listener takes the next waiting connection.
    if (*listenerAlive_ && !listener_->accepting_) listener_->Accept();
  }

  void Start() { ReadRequest(); }

 private:
  void ReadRequest() {
    // A parser reads a single message, so each request gets a new one. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
    parser_->body_limit(limits_.bodyBytes);
    stream_.expires_after(limits_.idle);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    // In these cases the client has gone, finished or run out of time, so the connection closes
    // without an answer.
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof) {
      Close();
      return;
    }
    if (error == http::error::header_limit) {
      Refuse(http::status::request_header_fields_too_large,
             "The request line and headers are longer than 8 KB.");
      return;
    }
    if (error == http::error::body_limit) {
      Refuse(http::status::payload_too_large, "The request's body is longer than 64 KB.");
      return;
    }
    if (error) {
      Refuse(http::status::bad_request, "The request is not valid HTTP: " + error.message() + ".");
      return;
    }
    // The request lives only until OnRead returns. A handler that replies later must keep its own
    // copy of what it needs.
    Request request = parser_->release();
    keepAlive_ = request.keep_alive();
    try {
      // The callback's self keeps the connection open until the reply comes. No stream operation
      // is pending meanwhile, so the idle limit does not cut off a slow answer.
      router_.Handle(request, peer_, [self = shared_from_this()](Response response) {
        self->Write(std::move(response), false);
      });
    } catch (const std::exception& failure) {
      Write(TextResponse(request.version(), http::status::internal_server_error,
                         std::string("The server failed: ") + failure.what()),
            false);
    }
  }

  void Refuse(http::status status, std::string why) {
    keepAlive_ = false;
    // No request was released from the parser, so there is no version to echo and 11, HTTP/1.1, is
    // used.
    Write(TextResponse(11, status, std::move(why)), true);
  }

  void Write(Response response, bool drain) {
    response.set(http::field::server, "PEXTOR Alpaca Server");
    response.keep_alive(keepAlive_);
    // Sets the length header from the body, so it has to follow the last change to the body.
    response.prepare_payload();
    // async_write needs the message to stay in place until it completes; the handler then releases
    // it.
    response_ = std::make_shared<Response>(std::move(response));
    stream_.expires_after(limits_.idle);
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), drain](beast::error_code error, std::size_t) {
                        self->response_.reset();
                        if (error) return self->Close();
                        if (drain) return self->Drain();
                        if (self->keepAlive_) return self->ReadRequest();
                        self->Close();
                      });
  }

  // After a refusal: no more requests, only what the client still sends, dropped.
  void Drain() {
    boost::system::error_code ignored;
    // Ending only the sending side tells the client that the answer is complete, while its
    // remaining bytes can still be read.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // The time starts anew with each read, so it limits the gap between pieces; kDrainBytes limits
    // the total. With full 4096-byte reads, 256 of them reach exactly 1,048,576 and go on, and the
    // 257th closes the connection.
    stream_.expires_after(kDrainTime);
    stream_.async_read_some(asio::buffer(drop_),
                            [self = shared_from_this()](beast::error_code error, std::size_t n) {
                              self->drained_ += n;
                              if (error || self->drained_ > kDrainBytes) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    boost::system::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;
  RequestRouter& router_;
  HttpLimits limits_;
  std::shared_ptr<std::size_t> open_;
  std::shared_ptr<bool> listenerAlive_;
  HttpListener* listener_;
  asio::ip::address peer_;
  bool keepAlive_ = true;
  std::array<char, 4096> drop_{};
  std::size_t drained_ = 0;
};

HttpListener::HttpListener(asio::io_context& io, RequestRouter& router, HttpLimits limits)
    : io_(io),
      router_(router),
      limits_(limits),
      acceptor_(io),
      open_(std::make_shared<std::size_t>(0)),
      alive_(std::make_shared<bool>(true)) {}

HttpListener::~HttpListener() { *alive_ = false; }

boost::system::error_code HttpListener::Listen(const tcp::endpoint& where) {
  boost::system::error_code error;
  // Closing first frees the port, so the same one can be bound again. If a later step fails, no
  // acceptor is open; connections already accepted carry on.
  if (acceptor_.is_open()) acceptor_.close(error);
  // The aborted accept returns without clearing the flag, so it is cleared here.
  accepting_ = false;
  tcp::acceptor fresh(io_);
  fresh.open(where.protocol(), error);
  // Windows' SO_REUSEADDR would let another program take the port from under us; its
  // exclusive use is the safe choice there (and the default elsewhere).
#ifdef _WIN32
  if (!error) {
    BOOL on = TRUE;
    if (::setsockopt(fresh.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&on), sizeof on) != 0) {
      error.assign(::WSAGetLastError(), asio::error::get_system_category());
    }
  }
#else
  // Lets the server bind its port again while connections of an earlier run linger in TIME_WAIT.
  // It takes effect only when set before bind.
  if (!error) fresh.set_option(asio::socket_base::reuse_address(true), error);
#endif
  if (!error) fresh.bind(where, error);
  if (!error) fresh.listen(asio::socket_base::max_listen_connections, error);
  if (error) return error;
  acceptor_ = std::move(fresh);
  Accept();
  return {};
}

std::uint16_t HttpListener::Port() const {
  boost::system::error_code error;
  return acceptor_.local_endpoint(error).port();
}

// Keeps one accept pending while there is room. With a limit of 64, the 64th connection raises
// open_ to 64 and accepting stops; the first to close lowers it to 63, and its destructor calls
// Accept again.
void HttpListener::Accept() {
  if (!acceptor_.is_open() || *open_ >= limits_.connections) {
    accepting_ = false;
    return;
  }
  accepting_ = true;
  // The handler holds its own copy of alive_, as it may run after the listener is destroyed, when
  // this must not be touched.
  acceptor_.async_accept([this, alive = alive_](beast::error_code error, tcp::socket socket) {
    // An acceptor replaced or closed: its successor has its own accept.
    if (!*alive || error == asio::error::operation_aborted) return;
    accepting_ = false;
    // The constructor counts the connection in open_ before Accept below compares it with the
    // limit.
    if (!error) std::make_shared<Connection>(std::move(socket), *this)->Start();
    Accept();
  });
}

}  // namespace pextor::alpaca
