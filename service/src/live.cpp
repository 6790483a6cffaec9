/*
 * Serves the live channel: a WebSocket upgrade on /live, signed in by a token passed as one of the
 * offered subprotocols, then used only to push change frames. `LiveHub::accept` checks the path,
 * token and session, registers a `LiveChannel` in `channels_`, then finishes the handshake.
 * `publish` visits the company's channels, closes any whose session has ended, and sends each the
 * frame built for its person and cursor range. Each channel stays alive through the handlers
 * holding `shared_from_this` and queues writes so only one is in flight. `stop` refuses later
 * upgrades and closes every channel.
 */
#include "live.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

#include "responses.hpp"
#include "secrets.hpp"

namespace veltrin::service {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr std::string_view kTokenPrefix = "veltrin.token.";

// Splits the list on commas and trims spaces and tabs; the first entry that starts with the prefix
// and has more after it wins. In "chat, " followed by the prefix and "abc", "abc" is returned. An
// entry that is just the prefix is skipped.
std::optional<std::string> tokenFromSubprotocols(std::string_view list) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
    if (entry.starts_with(kTokenPrefix) && entry.size() > kTokenPrefix.size())
      return std::string(entry.substr(kTokenPrefix.size()));
    // The last entry has no comma after it, so the loop ends here.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

class LiveChannel : public std::enable_shared_from_this<LiveChannel> {
public:
  LiveChannel(LiveHub& hub, beast::tcp_stream stream, SessionRow session)
      : hub_(hub), ws_(std::move(stream)), session_(std::move(session)) {}

  void open(const Request& request, std::string subprotocol) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    // The handshake reply names the token entry the client offered as the chosen subprotocol.
    ws_.set_option(websocket::stream_base::decorator([subprotocol](websocket::response_type& response) {
      response.set(http::field::sec_websocket_protocol, subprotocol);
    }));
    // A message over 64 KiB fails the read, which drops the channel.
    ws_.read_message_max(64 * 1024);
    ws_.async_accept(request, [self = shared_from_this()](error_code ec) {
      if (ec) return self->drop();
      self->read();
    });
  }

  // A write starts only when the queue was empty, so at most one `async_write` is pending; the
  // completion handler starts the next one.
  void send(std::string text) {
    if (closed_) return;
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) writeNext();
  }

  // Repeated calls do nothing. The handler's `self` keeps the channel alive until the close
  // handshake ends.
  void close() {
    if (closed_) return;
    closed_ = true;
    ws_.async_close(websocket::close_code::going_away, [self = shared_from_this()](error_code) {});
  }

  const SessionRow& session() const { return session_; }

private:
  // Clients send nothing the service acts on; reading keeps pings and the
  // close handshake working and notices a gone peer.
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->drop();
      // Whatever the client sent is discarded before the next read.
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void writeNext() {
    ws_.text(true);
    ws_.async_write(boost::asio::buffer(outbox_.front()), [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->drop();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->writeNext();
    });
  }

  void drop() {
    closed_ = true;
    // Once out of the hub's set, the channel lives only as long as its pending handlers hold it.
    hub_.channels_.erase(shared_from_this());
  }

  LiveHub& hub_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  SessionRow session_;
  std::deque<std::string> outbox_;
  bool closed_ = false;
};

LiveHub::~LiveHub() { stop(); }

void LiveHub::accept(beast::tcp_stream stream, Request request) {
  // The response and stream are moved into shared pointers that the write handler captures, so
  // both outlive `accept`.
  auto refuse = [&](http::status status, std::string_view sentence) {
    auto response = std::make_shared<Response>(errorResponse(request, status, sentence));
    response->keep_alive(false);
    auto owned = std::make_shared<beast::tcp_stream>(std::move(stream));
    http::async_write(*owned, *response, [owned, response](error_code, std::size_t) {
      error_code ignored;
      owned->socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    });
  };
  std::string_view target = request.target();
  // The path is compared without its query, so "/live?x=1" is accepted. Once the hub is stopped,
  // every upgrade is refused.
  if (target.substr(0, target.find('?')) != "/live" || stopped_)
    return refuse(http::status::not_found, "Nothing is here.");
  auto token = tokenFromSubprotocols(request[http::field::sec_websocket_protocol]);
  if (!token) return refuse(http::status::unauthorized, "Your sign-in has ended. Sign in again.");
  auto session = api_.sessionOf(*token);
  if (!session) return refuse(http::status::unauthorized, session.error());
  // The hub holds the channel before the handshake starts.
  auto channel = std::make_shared<LiveChannel>(*this, std::move(stream), std::move(*session));
  channels_.insert(channel);
  channel->open(request, std::string(kTokenPrefix) + *token);
}

void LiveHub::publish(const std::string& companyId, std::int64_t previous, std::int64_t cursor) {
  // Copied because a failed write may drop a channel meanwhile.
  auto open = channels_;  // a failed write may drop a channel meanwhile
  for (const auto& channel : open) {
    const SessionRow& session = channel->session();
    if (session.companyId != companyId) continue;
    // A session that ended since the channel opened hears nothing more.
    auto still = api_.storage().session(session.tokenHash);
    // A storage error is treated like an ended session: the channel is closed.
    if (!still || !*still) {
      channel->close();
      channels_.erase(channel);
      continue;
    }
    auto frame = api_.liveFrame(companyId, session.personId, previous, cursor);
    // With no frame for this person, the channel is sent nothing.
    if (!frame) continue;
    channel->send(json::dump(*frame));
  }
}

void LiveHub::stop() {
  stopped_ = true;
  // The set is moved out first, so a channel dropped while closing does not change the set being
  // iterated.
  auto open = std::move(channels_);
  channels_.clear();
  for (const auto& channel : open) channel->close();
}

}  // namespace veltrin::service
