// The real listener and router in-process on an ephemeral loopback port,
// spoken to over sockets.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <thread>

#include "cors.hpp"
#include "database.hpp"
#include "http_server.hpp"
#include "router.hpp"
#include "schema.hpp"
#include "static_files.hpp"
#include "test_support.hpp"

namespace veltrin::service {
namespace {

using testing::header;
using testing::request;

// Runs a real HttpServer and Router on loopback port 0 over a temp folder, with io_ driven by a
// separate thread while the tests talk to it over sockets.
class RunningService : public ::testing::Test {
protected:
  void SetUp() override {
    auto root = canonicalAssetsRoot(testing::makeAssets(dir_.path()));
    ASSERT_TRUE(root) << root.error();
    auto db = Database::open(dir_.path() / "service.sqlite3");
    ASSERT_TRUE(db) << db.error().message;
    db_.emplace(std::move(*db));
    ASSERT_TRUE(migrate(*db_));

    // The limits are small so the tests can reach them: an 8000-byte header exceeds 4096, and a
    // 5000-byte body exceeds 1024.
    ServerLimits limits;
    limits.headerBytes = 4096;
    limits.bodyBytes = 1024;
    // The handler refers to router_, which is emplaced only after listen because its CORS policy
    // needs the real port; handlers run on io_, and the thread that runs it starts after that.
    auto server = HttpServer::listen(io_, "127.0.0.1", 0, [this](const Request& r) { return router_->handle(r); },
                                     limits);
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
    port_ = server_->endpoint().port();
    router_.emplace(*db_, *root, CorsPolicy::forService("127.0.0.1", port_));
    thread_ = std::thread([this] { io_.run(); });
  }

  void TearDown() override {
    // stop comes before join, since the thread ends only when io_.run returns.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  std::uint16_t port() const { return port_; }
  // The service's own origin, as a browser would send it for a page this service served.
  std::string ownOrigin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  testing::TempDir dir_;
  boost::asio::io_context io_;
  std::optional<Database> db_;
  std::optional<Router> router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

TEST_F(RunningService, HealthAnswersWithTheSchemaVersion) {
  auto reply = request(port(), "GET", "/health");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(header(reply, "Content-Type"), "application/json");
  // The body reports latestSchemaVersion, since SetUp migrated the database.
  EXPECT_EQ(reply.body, "{\"status\":\"ok\",\"schemaVersion\":" + std::to_string(latestSchemaVersion()) + "}");
  EXPECT_EQ(request(port(), "POST", "/health").status, 405);
}

TEST_F(RunningService, ServesTheBuiltPageWithItsContentTypes) {
  struct Case {
    const char* target;
    unsigned status;
    const char* type;
    std::string body;
  };
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8", testing::indexHtml},
      {"/core.wasm", 200, "application/wasm", testing::wasmBytes},
      {"/assets/app.js", 200, "text/javascript; charset=utf-8", testing::appJs},
      {"/queue/i_123?tab=waiting", 200, "text/html; charset=utf-8", testing::indexHtml},  // page route
      {"/assets/missing.js", 404, "application/json", "{\"error\":\"Nothing is here.\"}"},
  };
  for (const Case& c : cases) {
    auto reply = request(port(), "GET", c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(header(reply, "Content-Type"), c.type) << c.target;
    EXPECT_EQ(reply.body, c.body) << c.target;
  }
  // HEAD reports the file's length but sends no body.
  auto head = request(port(), "HEAD", "/core.wasm");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(header(head, "Content-Length"), std::to_string(testing::wasmBytes.size()));
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(request(port(), "PUT", "/index.html").status, 405);
}

TEST_F(RunningService, NeverServesAFileOutsideTheRoot) {
  // Parent segments, plain or percent-encoded, are refused with 400, and hidden names answer 404
  // like missing files.
  const std::pair<const char*, unsigned> cases[] = {
      {"/../secret.txt", 400},
      {"/assets/../../secret.txt", 400},
      {"/%2e%2e/secret.txt", 400},
      {"/%2e%2e%2fsecret.txt", 400},
      {"/..%5csecret.txt", 400},
      {"/leak.txt", 403},
      {"/escape/secret.txt", 403},
      {"/.env", 404},
      {"/.git/config", 404},
      {"/assets/.app.js.swp", 404},
  };
  for (const auto& [target, status] : cases) {
    auto reply = request(port(), "GET", target);
    EXPECT_EQ(reply.status, status) << target;
    // Whatever the status, the body must never contain the text of the file outside the root.
    EXPECT_EQ(reply.body.find(testing::secretText), std::string::npos) << target;
  }
}

TEST_F(RunningService, PreflightGrantsOnlyTheDesktopPageAndTheServiceItself) {
  const std::string ask = "Access-Control-Request-Method: POST\r\n"
                          "Access-Control-Request-Headers: content-type, authorization, x-veltrin-client\r\n";
  // Both the desktop page origin and the service's own origin are granted, and each is echoed back
  // exactly.
  for (const std::string& origin : {std::string(desktopPageOrigin), ownOrigin()}) {
    auto reply = request(port(), "OPTIONS", "/ops", "Origin: " + origin + "\r\n" + ask);
    EXPECT_EQ(reply.status, 204) << origin;
    EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), origin);
    EXPECT_NE(header(reply, "Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_NE(header(reply, "Access-Control-Allow-Headers").find("x-veltrin-client"), std::string::npos);
  }

  // Refused are foreign origins, the null origin, a lookalike host on the app scheme, localhost
  // instead of the literal address, a method outside the allowed set and an unlisted header; none
  // of them gets an allow header.
  const std::pair<std::string, std::string> refused[] = {
      {"http://evil.example", ask},
      {"null", ask},
      {"veltrin-app://app.evil", ask},
      {"http://localhost:" + std::to_string(port()), ask},  // not the address the service was given
      {std::string(desktopPageOrigin), "Access-Control-Request-Method: CONNECT\r\n"},
      {std::string(desktopPageOrigin), "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: x-other\r\n"},
  };
  for (const auto& [origin, asking] : refused) {
    auto reply = request(port(), "OPTIONS", "/ops", "Origin: " + origin + "\r\n" + asking);
    EXPECT_EQ(reply.status, 403) << origin << " " << asking;
    EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "") << origin;
  }
}

TEST_F(RunningService, OrdinaryAnswersGrantOnlyAllowedOrigins) {
  auto allowed = request(port(), "GET", "/health", "Origin: veltrin-app://app\r\n");
  EXPECT_EQ(header(allowed, "Access-Control-Allow-Origin"), "veltrin-app://app");
  EXPECT_EQ(header(allowed, "Vary"), "Origin");
  // A foreign origin still gets the answer, only without the allow header; Vary tells caches that
  // the answer depends on Origin.
  auto other = request(port(), "GET", "/health", "Origin: http://evil.example\r\n");
  EXPECT_EQ(other.status, 200);
  EXPECT_EQ(header(other, "Access-Control-Allow-Origin"), "");
}

TEST_F(RunningService, MalformedRequestsAreRefusedAndTheServerCarriesOn) {
  // The cases run in turn; after each one, a normal request shows that the server still answers.
  const std::pair<std::string, unsigned> cases[] = {
      {"THIS IS NOT HTTP\r\n\r\n", 400},
      {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n", 400},  // a TLS hello
      {"GET / HTTP/1.1\r\nHost: x\r\nX-Huge: " + std::string(8000, 'a') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\nHost: x\r\nBroken header line\r\n\r\n", 400},
      {"BREW /pot HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 501},
      {"POST /ops HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x'), 413},
      {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400},
  };
  for (const auto& [raw, status] : cases) {
    auto reply = testing::exchangeRaw(port(), raw);
    EXPECT_EQ(reply.status, status) << raw.substr(0, 40);
    EXPECT_EQ(request(port(), "GET", "/health").status, 200) << "after " << raw.substr(0, 40);
  }
  // A client that connects and leaves mid-request does no harm either.
  testing::sendAndLeave(port(), "GET /health HTTP/1.1\r\nHost:");
  EXPECT_EQ(request(port(), "GET", "/health").status, 200);
}

TEST_F(RunningService, EveryAnswerForbidsFramingAndCarriesThePagePolicy) {
  // Every kind of answer (page, page route, asset, missing file and JSON) carries the same
  // security headers.
  for (const char* target : {"/", "/queue/i_1", "/assets/app.js", "/missing.js", "/health"}) {
    auto reply = request(port(), "GET", target);
    std::string policy = header(reply, "Content-Security-Policy");
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << target;
    EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos) << target;
    EXPECT_EQ(header(reply, "X-Frame-Options"), "DENY") << target;
    EXPECT_EQ(header(reply, "X-Content-Type-Options"), "nosniff") << target;
  }
  // Even a refused non-HTTP request carries the anti-framing header.
  auto refused = testing::exchangeRaw(port(), "THIS IS NOT HTTP\r\n\r\n");
  EXPECT_EQ(header(refused, "X-Frame-Options"), "DENY");
}

// Each of these is answered once with 400 and the connection closed, even
// though what follows the header would read as a second request.
TEST_F(RunningService, RefusesRequestsWhoseFramingIsAmbiguous) {
  // smuggled is appended after each bad header; if the server read it as a request, a second reply
  // would come back.
  const std::string smuggled = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string cases[] = {
      "POST /ops HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n" + smuggled,
      "POST /ops HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n" + smuggled,
      "POST /ops HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: x-custom\r\nContent-Length: 0\r\n\r\n" + smuggled,
      "GET /health HTTP/1.1\r\n\r\n" + smuggled,
      "GET /health HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + smuggled,
      "GET /health HTTP/1.0\r\nHost: x\r\nHost: x\r\nConnection: keep-alive\r\n\r\n" + smuggled,
  };
  for (const std::string& raw : cases) {
    // Up to two replies are awaited; getting exactly one, a 400 with Connection: close, shows the
    // trailing request was never parsed.
    auto replies = testing::exchangeMany(port(), raw, 2);
    ASSERT_EQ(replies.size(), 1u) << raw;
    EXPECT_EQ(replies[0].status, 400u) << raw;
    EXPECT_EQ(header(replies[0], "Connection"), "close") << raw;
  }
  // A chunked body is still read as one, and HTTP/1.0 may leave the host out.
  auto chunked = testing::exchangeMany(
      port(), "POST /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + smuggled, 2);
  // The valid chunked body is consumed whole, so its POST gets 405 and the following GET gets its
  // own 200.
  ASSERT_EQ(chunked.size(), 2u);
  EXPECT_EQ(chunked[0].status, 405u);
  EXPECT_EQ(chunked[1].status, 200u);
  EXPECT_EQ(testing::exchangeRaw(port(), "GET /health HTTP/1.0\r\n\r\n").status, 200u);
}

// A body announced on a request that takes none is refused from its header
// alone: the answer comes without the client ever sending the body.
TEST_F(RunningService, RefusesABodyWhereNoneBelongsBeforeReadingIt) {
  const std::string cases[] = {
      "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n",
      "HEAD /health HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\n",
      "OPTIONS /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
  };
  for (const std::string& raw : cases) {
    auto reply = testing::exchangeRaw(port(), raw);
    EXPECT_EQ(reply.status, 400u) << raw;
    // A HEAD reply carries no body, so its message is not checked.
    if (!raw.starts_with("HEAD")) EXPECT_NE(reply.body.find("takes no body"), std::string::npos) << raw;
  }
  // An explicit zero length counts as no body.
  auto empty = testing::exchangeRaw(port(), "GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(empty.status, 200u);
}

TEST_F(RunningService, KeepsAConnectionAliveAcrossRequests) {
  // Two pipelined requests share one connection: the first keeps it open, and the second's
  // Connection: close ends the exchange.
  auto replies = testing::exchangeMany(port(),
                                       "GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
                                       "GET /core.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                       2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].status, 200);
  EXPECT_EQ(replies[1].body, testing::wasmBytes);
}

}  // namespace
}  // namespace veltrin::service
