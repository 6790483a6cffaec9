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

#include <optional>

#include "responses.hpp"

namespace veltrin::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using boost::system::error_code;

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

private:
  void readRequest() {
    if (closing_) return close();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits_.headerBytes));
    parser_->body_limit(server_.limits_.bodyBytes);
    stream_.expires_after(server_.limits_.idle);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(error_code ec) {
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
    if (ec) return refuse(http::status::bad_request, "The request could not be read.");

    Request request = parser_->release();
    Response response = server_.handler_(request);
    if (closing_) response.keep_alive(false);
    send(std::move(response));
  }

  void refuse(http::status status, std::string_view sentence) {
    closing_ = true;
    send(unreadableRequestResponse(status, sentence));
  }

  void send(Response response) {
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
};

HttpServer::HttpServer(asio::io_context& io, Handler handler, ServerLimits limits)
    : io_(io), acceptor_(io), acceptRetry_(io), graceTimer_(io), handler_(std::move(handler)), limits_(limits) {}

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
      std::make_shared<HttpConnection>(*this, std::move(socket))->start();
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

void HttpServer::connectionOpened(HttpConnection* connection) { connections_.insert(connection); }

void HttpServer::connectionClosed(HttpConnection* connection) {
  connections_.erase(connection);
  if (stopping_ && connections_.empty()) graceTimer_.cancel();
}

}  // namespace veltrin::service
