// A small HTTP/1.1 load client for the service: N keep-alive connections on
// loopback, each sending one request after the other for a fixed time.
// Prints "<requests per second> <requests> <failures>".
//
//   service_load PORT TOKEN health|sync|snapshot|ops SECONDS CONNECTIONS ITEM_ID
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Counters shared by every worker: `done` counts replies with status 200, `failed` counts other
// statuses and failed writes or reads, and `sequence` numbers operations across all workers. All
// handlers run on the one thread inside io.run(), so the counters are updated without locking.
struct Totals {
  long done = 0;
  long failed = 0;
  long sequence = 0;
};

// One keep-alive connection that loops send, receive, send until the deadline. Each pending
// handler holds a shared_from_this pointer, so the worker must be created by make_shared and lives
// until its last handler returns.
class Worker : public std::enable_shared_from_this<Worker> {
public:
  Worker(asio::io_context& io, tcp::endpoint endpoint, std::string mode, std::string token, std::string item,
         std::chrono::steady_clock::time_point until, Totals& totals, int index)
      : stream_(io), endpoint_(endpoint), mode_(std::move(mode)), token_(std::move(token)), item_(std::move(item)),
        until_(until), totals_(totals), index_(index) {}

  void start() {
    // A failed connect ends this worker without counting a failure.
    stream_.async_connect(endpoint_, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->send();
    });
  }

private:
  void send() {
    // The deadline is checked only before a request, so a request already sent still completes and
    // is counted.
    if (std::chrono::steady_clock::now() >= until_) return;
    // Reset so no header or body of the previous request carries over.
    request_ = {};
    request_.version(11);
    request_.set(http::field::host, "127.0.0.1");
    request_.keep_alive(true);
    if (mode_ != "health") request_.set(http::field::authorization, "Bearer " + token_);
    if (mode_ == "health") {
      request_.method(http::verb::get);
      request_.target("/health");
    } else if (mode_ == "sync") {
      request_.method(http::verb::get);
      // Continues from the cursor of the last successful reply, starting at 0.
      request_.target("/sync?since=" + cursor_);
    } else if (mode_ == "snapshot") {
      request_.method(http::verb::get);
      request_.target("/sync?since=-1");
    } else {
      // Every operation is new: a reply with its own id, as the outbox sends.
      request_.method(http::verb::post);
      request_.target("/ops");
      request_.set(http::field::content_type, "application/json");
      // Worker 3 at sequence 41 sends the id "op_bench_3_41"; the worker index together with the
      // shared counter keeps ids distinct.
      request_.body() = R"({"ops":[{"id":"op_bench_)" + std::to_string(index_) + "_" +
                        std::to_string(totals_.sequence++) + R"(","itemId":")" + item_ +
                        R"(","kind":"reply","payload":{"body":"Bench reply"},"clientAt":"2026-03-10T07:00:00.000Z"}]})";
    }
    // Sets Content-Length from the body.
    request_.prepare_payload();
    http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      self->receive();
    });
  }

  void receive() {
    // buffer_ is not cleared, since it can hold bytes already read past the previous response.
    response_ = {};
    http::async_read(stream_, buffer_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      if (self->response_.result_int() == 200) {
        ++self->totals_.done;
        // A pull goes on from where the last one ended.
        if (self->mode_ == "sync") {
          // The nine characters of "cursor": are skipped and stoll reads the number after them, so
          // a body holding "cursor":1234, sets the cursor to "1234".
          auto at = self->response_.body().find("\"cursor\":");
          if (at != std::string::npos)
            self->cursor_ = std::to_string(std::stoll(self->response_.body().substr(at + 9)));
        }
      } else {
        ++self->totals_.failed;
      }
      // A non-200 reply is counted as failed and the loop still goes on.
      self->send();
    });
  }

  // Does not call send, so a write or read error ends this connection's loop.
  void fail() { ++totals_.failed; }

  beast::tcp_stream stream_;
  tcp::endpoint endpoint_;
  std::string mode_, token_, item_;
  std::string cursor_ = "0";
  std::chrono::steady_clock::time_point until_;
  Totals& totals_;
  int index_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
};

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: service_load PORT TOKEN health|sync|snapshot|ops SECONDS CONNECTIONS ITEM_ID\n");
    return 2;
  }
  asio::io_context io;
  // The port is argv[1]; the token, mode, seconds, connections and item follow as argv[2] to
  // argv[6].
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::stoi(argv[1])));
  double seconds = std::stod(argv[4]);
  int connections = std::stoi(argv[5]);
  Totals totals;
  auto started = std::chrono::steady_clock::now();
  // Fractional seconds are kept to the millisecond: 2.5 gives 2500 ms.
  auto until = started + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  for (int i = 0; i < connections; ++i)
    std::make_shared<Worker>(io, endpoint, argv[3], argv[2], argv[6], until, totals, i)->start();
  // Returns once every worker has stopped, so elapsed includes the requests still in flight at the
  // deadline.
  io.run();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // For example 12,000 replies over 10.0 s prints 1200; the exit status is 1 if anything failed.
  std::printf("%.0f %ld %ld\n", totals.done / elapsed, totals.done, totals.failed);
  return totals.failed == 0 ? 0 : 1;
}
