// The live channel at /live: a WebSocket per signed-in device. The bearer
// token travels as the subprotocol `veltrin.token.<token>` (never in the
// address) and is echoed back as the chosen subprotocol. After every change of
// a company each of its open channels gets an `events` frame holding only
// what that person may read.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "api.hpp"
#include "http_types.hpp"

namespace veltrin::service {

class LiveChannel;

class LiveHub {
public:
  explicit LiveHub(Api& api) : api_(api) {}
  ~LiveHub();
  LiveHub(const LiveHub&) = delete;
  LiveHub& operator=(const LiveHub&) = delete;

  // Takes over a connection whose request asked for a WebSocket upgrade.
  void accept(boost::beast::tcp_stream stream, Request request);
  // Sends the change between the two cursors to the company's channels.
  void publish(const std::string& companyId, std::int64_t previous, std::int64_t cursor);
  // Closes every channel (the service is stopping).
  void stop();

  std::size_t openChannels() const { return channels_.size(); }

private:
  friend class LiveChannel;
  Api& api_;
  std::set<std::shared_ptr<LiveChannel>> channels_;
  bool stopped_ = false;
};

// The token inside a Sec-WebSocket-Protocol list, if one is offered.
std::optional<std::string> tokenFromSubprotocols(std::string_view list);

}  // namespace veltrin::service
