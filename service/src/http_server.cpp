#include "http_server.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <optional>

#include "responses.hpp"
#include "security_headers.hpp"

namespace veltrin::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Why a request is refused once its header is read, before any body is:
// nothing here depends on what the handler would do with it.
struct HeaderRefusal {
  http::status status;
  std::string_view sentence;
};

// Methods whose requests carry no body; one that announces a body anyway is
// refused before the body is read, so it is never buffered.
bool takesNoBody(http::verb method) {
  return method == http::verb::get || method == http::verb::head || method == http::verb::options ||
         method == http::verb::trace || method == http::verb::connect;
}

std::optional<HeaderRefusal> refusalFor(const http::request_parser<http::string_body>& parser) {
  const auto& header = parser.get();
  // HTTP/1.1 names exactly one host; two would let parts of a chain of
  // servers disagree on where the request goes.
  std::size_t hosts = header.count(http::field::host);
  if (hosts > 1 || (hosts == 0 && header.version() >= 11)) {
    return HeaderRefusal{http::status::bad_request, "The request must name its host once."};
  }
  // A transfer coding that does not end in chunked leaves the body's end
  // unknown: reading on would take the body for the next request.
  if (header.count(http::field::transfer_encoding) > 0 && !parser.chunked()) {
    return HeaderRefusal{http::status::bad_request, "The request's transfer coding is not supported."};
  }
  bool announcesBody = parser.chunked() || parser.content_length().value_or(0) > 0;
  if (announcesBody && takesNoBody(header.method())) {
    return HeaderRefusal{http::status::bad_request, "This request takes no body."};
  }
  return std::nullopt;
}

}  // namespace

// One client connection: read a request, answer it, repeat while the client
// keeps the connection alive.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
  HttpConnection(HttpServer& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {
    server_.connectionOpened(this);
  }
  ~HttpConnection() { server_.connectionClosed(this); }

  void start() { readRequest(); }

  // Called on stop: an idle connection closes now, a busy one after its answer.
  void closeWhenIdle() {
    closing_ = true;
    if (!writing_) close();
  }

  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  // Waiting for the header of its next request (nothing being answered), and
  // since when: the connections the server may give up when it is full.
  bool awaitingHeader() const { return awaitingHeader_; }
  std::chrono::steady_clock::time_point awaitingSince() const { return awaitingSince_; }

private:
  void readRequest() {
    if (closing_) return close();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits_.headerBytes));
    parser_->body_limit(server_.limits_.bodyBytes);
    stream_.expires_after(server_.limits_.idle);
    awaitingHeader_ = true;
    awaitingSince_ = std::chrono::steady_clock::now();
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
  }

  void onHeader(error_code ec) {
    awaitingHeader_ = false;
    if (ec) return onReadError(ec);
    if (auto refusal = refusalFor(*parser_)) return refuse(refusal->status, refusal->sentence);
    if (parser_->is_done()) return answer();
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->onReadError(ec);
      self->answer();
    });
  }

  void onReadError(error_code ec) {
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == beast::error::timeout ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset || ec == asio::error::eof ||
        ec == asio::error::bad_descriptor) {
      return close();
    }
    if (ec == http::error::header_limit) {
      return refuse(http::status::request_header_fields_too_large, "The request headers are too large.");
    }
    if (ec == http::error::body_limit) {
      return refuse(http::status::payload_too_large, "The request body is too large.");
    }
    refuse(http::status::bad_request, "The request could not be read.");
  }

  void answer() {
    Request request = parser_->release();
    if (server_.upgrade_ && !closing_ && boost::beast::websocket::is_upgrade(request)) {
      stream_.expires_never();
      return server_.upgrade_(std::move(stream_), std::move(request));
    }
    Response response = server_.handler_(request);
    if (closing_) response.keep_alive(false);
    send(std::move(response));
  }

  void refuse(http::status status, std::string_view sentence) {
    closing_ = true;
    send(unreadableRequestResponse(status, sentence));
  }

  void send(Response response) {
    addSecurityHeaders(response);
    response_.emplace(std::move(response));
    writing_ = true;
    stream_.expires_after(server_.limits_.idle);
    http::async_write(stream_, *response_, [self = shared_from_this()](error_code ec, std::size_t) {
      self->writing_ = false;
      bool again = !ec && self->response_->keep_alive() && !self->closing_;
      self->response_.reset();
      if (again) self->readRequest();
      else self->close();
    });
  }

  HttpServer& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Response> response_;
  bool writing_ = false;
  bool closing_ = false;
  bool awaitingHeader_ = false;
  std::chrono::steady_clock::time_point awaitingSince_;
};

namespace {

// Descriptors kept back from connections for the database, the page's files
// and the listener itself.
constexpr std::size_t reservedDescriptors = 64;

std::size_t connectionCapFor(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::max<std::size_t>(wanted, 1);
  std::size_t available = limit.rlim_cur > reservedDescriptors * 2 ? limit.rlim_cur - reservedDescriptors
                                                                    : limit.rlim_cur / 2;
  return std::max<std::size_t>(std::min(wanted, available), 1);
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, Handler handler, ServerLimits limits)
    : io_(io),
      acceptor_(io),
      acceptRetry_(io),
      graceTimer_(io),
      handler_(std::move(handler)),
      limits_(limits),
      connectionCap_(connectionCapFor(limits.connections)) {}

HttpServer::~HttpServer() {
  // Connections still referenced by pending handlers must not call back into
  // a destroyed server; the owner stops and drains the io_context first.
  for (HttpConnection* connection : connections_) connection->close();
}

std::expected<std::unique_ptr<HttpServer>, std::string> HttpServer::listen(asio::io_context& io,
                                                                           const std::string& host,
                                                                           std::uint16_t port, Handler handler,
                                                                           ServerLimits limits) {
  std::unique_ptr<HttpServer> server(new HttpServer(io, std::move(handler), limits));
  error_code ec;
  auto address = asio::ip::make_address(host, ec);
  if (ec) return std::unexpected("\"" + host + "\" is not an IP address.");
  tcp::endpoint endpoint(address, port);
  auto fail = [&](std::string_view step) {
    return std::unexpected("Cannot " + std::string(step) + " " + host + ":" + std::to_string(port) + ": " +
                           ec.message() + ".");
  };
  server->acceptor_.open(endpoint.protocol(), ec);
  if (ec) return fail("open a socket for");
  // A restart must not wait for the previous run's connections to time out.
  server->acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) server->acceptor_.bind(endpoint, ec);
  if (!ec) server->acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("listen on");
  server->endpoint_ = server->acceptor_.local_endpoint(ec);
  if (ec) return fail("listen on");
  server->accept();
  return server;
}

void HttpServer::accept() {
  acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      if (connections_.size() < connectionCap_ || makeRoom()) {
        std::make_shared<HttpConnection>(*this, std::move(socket))->start();
      } else {
        error_code ignored;
        socket.close(ignored);  // every connection is busy answering: this client retries later
      }
      return accept();
    }
    // An accept error (out of descriptors, a client gone before accept)
    // costs that client only; pause briefly so a lasting one cannot spin.
    acceptRetry_.expires_after(std::chrono::milliseconds(100));
    acceptRetry_.async_wait([this](error_code waited) {
      if (!waited && !stopping_) accept();
    });
  });
}

void HttpServer::stop() {
  asio::post(io_, [this] { stopNow(); });
}

void HttpServer::stopNow() {
  if (stopping_) return;
  stopping_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  acceptRetry_.cancel();
  // Copy: closing may end a connection and erase it from the set.
  auto open = connections_;
  for (HttpConnection* connection : open) connection->closeWhenIdle();
  if (connections_.empty()) return;
  graceTimer_.expires_after(limits_.stopGrace);
  graceTimer_.async_wait([this](error_code ec) {
    if (ec) return;
    auto remaining = connections_;
    for (HttpConnection* connection : remaining) connection->close();
  });
}

// Closes the connection that has waited longest for its next request. One
// mid-answer is never given up.
bool HttpServer::makeRoom() {
  HttpConnection* oldest = nullptr;
  for (HttpConnection* connection : connections_) {
    if (connection->awaitingHeader() && (!oldest || connection->awaitingSince() < oldest->awaitingSince())) {
      oldest = connection;
    }
  }
  if (!oldest) return false;
  oldest->close();
  // It leaves the set now rather than when its pending read is cancelled, so
  // a burst of new clients each closes a different one.
  connections_.erase(oldest);
  return true;
}

void HttpServer::connectionOpened(HttpConnection* connection) { connections_.insert(connection); }

void HttpServer::connectionClosed(HttpConnection* connection) {
  connections_.erase(connection);
  if (stopping_ && connections_.empty()) graceTimer_.cancel();
}

}  // namespace veltrin::service
