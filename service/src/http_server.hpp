// The HTTP/1.1 listener: one io_context thread, keep-alive connections, hard
// limits on what a request may be, and a graceful stop.
//
// A request that cannot be read (garbage, a header or body over its limit,
// an unknown transfer coding, no host or two, a body where none belongs) gets
// one refusal and its connection is closed; nothing a client sends can stop
// the listener, and idle clients cannot crowd out new ones.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "http_types.hpp"

namespace veltrin::service {

struct ServerLimits {
  std::size_t headerBytes = 16 * 1024;
  std::size_t bodyBytes = 8 * 1024 * 1024;
  std::chrono::seconds idle{30};          // a connection silent this long is closed
  std::chrono::seconds stopGrace{5};      // how long a stop waits for answers in flight
  // Open connections at most; lowered further to fit the process's file
  // descriptor limit. When full, a new client takes the place of the
  // connection that has waited longest for its next request.
  std::size_t connections = 512;
};

class HttpConnection;

class HttpServer {
public:
  using Handler = std::function<Response(const Request&)>;
  // Takes over a connection whose request asks for a WebSocket upgrade.
  using UpgradeHandler = std::function<void(boost::beast::tcp_stream, Request)>;

  // Binds and starts accepting on `io`. Port 0 takes any free port.
  static std::expected<std::unique_ptr<HttpServer>, std::string> listen(boost::asio::io_context& io,
                                                                        const std::string& host,
                                                                        std::uint16_t port, Handler handler,
                                                                        ServerLimits limits = {});

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  boost::asio::ip::tcp::endpoint endpoint() const { return endpoint_; }

  // Without an upgrade handler an upgrade request is answered like any other.
  void onUpgrade(UpgradeHandler handler) { upgrade_ = std::move(handler); }

  // Stops accepting, closes idle connections and lets answers in flight
  // finish (up to the grace period). io_context::run returns once every
  // connection is gone. Safe to call from any thread, more than once.
  void stop();

private:
  friend class HttpConnection;
  HttpServer(boost::asio::io_context& io, Handler handler, ServerLimits limits);

  void accept();
  void stopNow();
  void connectionOpened(HttpConnection* connection);
  void connectionClosed(HttpConnection* connection);
  bool makeRoom();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer acceptRetry_;
  boost::asio::steady_timer graceTimer_;
  boost::asio::ip::tcp::endpoint endpoint_;
  Handler handler_;
  UpgradeHandler upgrade_;
  ServerLimits limits_;
  std::size_t connectionCap_ = 0;
  std::unordered_set<HttpConnection*> connections_;
  bool stopping_ = false;
};

}  // namespace veltrin::service
