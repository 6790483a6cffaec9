// A real service on a loopback port with the API switched on, a seeded
// company and a clock the test moves itself.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include <veltrin/instant.hpp>
#include <veltrin/json.hpp>

#include "api.hpp"
#include "clock.hpp"
#include "cors.hpp"
#include "database.hpp"
#include "http_server.hpp"
#include "router.hpp"
#include "schema.hpp"
#include "seed.hpp"
#include "sqlite_storage.hpp"
#include "static_files.hpp"
#include "test_support.hpp"

namespace veltrin::service::testing {

// Time changes only through set and advance. The value is atomic because the server thread reads
// it while the test thread moves it.
class ManualClock final : public Clock {
public:
  explicit ManualClock(std::int64_t start) : now_(start) {}
  std::int64_t nowMs() const override { return now_.load(); }
  void set(std::int64_t ms) { now_ = ms; }
  void advance(std::int64_t ms) { now_ += ms; }

private:
  std::atomic<std::int64_t> now_;
};

// Three people of one small company: a member who owns most subjects, a
// second member, and a collaborator who may read only "Invoices".
inline constexpr std::string_view kCompanySeed = R"({
  "id": "co_a", "name": "Alder Studio", "timezone": "Europe/Stockholm",
  "batchWindows": ["09:00", "13:00", "16:30"],
  "people": [
    {"id": "p_ann", "name": "Ann Alder", "email": "ann@alder.test", "isAdmin": true},
    {"id": "p_ben", "name": "Ben Birch", "email": "ben@alder.test"},
    {"id": "p_cat", "name": "Cat Cedar", "email": "cat@alder.test", "membershipKind": "collaborator",
     "subjectAccessIds": ["a_invoices"]}
  ],
  "subjects": [
    {"id": "a_invoices", "name": "Invoices", "ownerIds": ["p_cat"], "aliases": ["invoice", "billing"]},
    {"id": "a_workshop", "name": "Workshop", "ownerIds": ["p_ben"], "aliases": ["workshop", "saw", "lathe"]},
    {"id": "a_shared", "name": "Office", "ownerIds": ["p_ann", "p_ben"], "aliases": ["office", "printer"]},
    {"id": "a_general", "name": "General", "ownerIds": ["p_ann"], "catchAll": true}
  ]
})";

// A second, separate company with one person and one subject, seeded beside the first, so its
// tokens are in `tokens_` too.
inline constexpr std::string_view kOtherCompanySeed = R"({
  "id": "co_b", "name": "Beech Bakery", "timezone": "Europe/Stockholm",
  "people": [{"id": "p_dan", "name": "Dan Dough", "email": "dan@beech.test"}],
  "subjects": [{"id": "b_ovens", "name": "Ovens", "ownerIds": ["p_dan"]}]
})";

// Tuesday 2026-03-10 08:00 in Stockholm (07:00 UTC).
inline constexpr std::int64_t kMorning = 1773126000000;

class ApiTest : public ::testing::Test {
protected:
  // The order matters. Storage needs a migrated database, seeding needs storage, and the router
  // needs the port that listen picks for port 0. The handler dereferences `router_` only when a
  // request arrives, and io_ runs only after `router_` is set.
  void SetUp() override {
    auto db = Database::open(dir_.path() / "service.sqlite3");
    ASSERT_TRUE(db) << db.error().message;
    db_.emplace(std::move(*db));
    ASSERT_TRUE(migrate(*db_));
    storage_.emplace(*db_);
    for (auto seedText : {kCompanySeed, kOtherCompanySeed}) {
      auto seeded = seedCompany(*storage_, seedText, clock_.nowMs(), defaultHost());
      ASSERT_TRUE(seeded) << seeded.error();
      // Collects each seeded person's bearer token under their id, across both companies.
      for (const auto& [person, token] : seeded->tokens) tokens_[person] = token;
    }
    api_.emplace(*storage_, clock_, defaultHost());
    beforeListening();

    auto root = canonicalAssetsRoot(makeAssets(dir_.path()));
    ASSERT_TRUE(root) << root.error();
    ServerLimits limits;
    // Raises the body limit to MAX_UPLOAD_BYTES so uploads up to that size reach the API.
    limits.bodyBytes = MAX_UPLOAD_BYTES;
    auto server = HttpServer::listen(io_, "127.0.0.1", 0, [this](const Request& r) { return router_->handle(r); },
                                     limits);
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
    port_ = server_->endpoint().port();
    router_.emplace(*db_, *root, CorsPolicy::forService("127.0.0.1", port_), &*api_);
    // The server thread starts last, once every part it serves is in place.
    thread_ = std::thread([this] { io_.run(); });
  }

  // Hook for fixtures that attach more to the service before it listens.
  virtual void beforeListening() {}

  void TearDown() override {
    // The server is stopped first, and the join then waits for io_.run() on the background thread
    // to return.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  // A request as `personId` (empty: no credentials) with an optional body.
  Reply call(std::string_view method, std::string_view target, std::string_view personId = "",
             std::string_view body = "", std::string_view extraHeaders = "") {
    std::string headers(extraHeaders);
    // tokens_.at throws std::out_of_range for a person who was not seeded.
    if (!personId.empty()) headers += "Authorization: Bearer " + tokens_.at(std::string(personId)) + "\r\n";
    // A POST always sends a Content-Length, including "0" for an empty body.
    if (!body.empty() || method == "POST") {
      headers += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    std::string raw = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                      "Connection: close\r\n\r\n" + std::string(body);
    // With "Connection: close", each call is one request on its own connection.
    return exchangeRaw(port_, raw);
  }

  // The JSON answer of a call that must succeed.
  json::Value ok(std::string_view method, std::string_view target, std::string_view personId,
                 std::string_view body = "") {
    Reply reply = call(method, target, personId, body);
    // EXPECT rather than ASSERT lets the test go on. A body that is not JSON yields a null Value.
    EXPECT_EQ(reply.status, 200u) << method << " " << target << ": " << reply.body;
    auto value = json::parse(reply.body);
    return value ? std::move(*value) : json::Value();
  }

  // Accepts a list of plain strings or of objects carrying `key`. A null pointer or a non-array
  // gives an empty result.
  static std::vector<std::string> ids(const json::Value* list, std::string_view key = "id") {
    std::vector<std::string> out;
    if (!list || !list->asArray()) return out;
    for (const auto& v : *list->asArray()) {
      if (v.asString()) out.push_back(*v.asString());
      else if (const json::Value* id = v.get(key); id && id->asString()) out.push_back(*id->asString());
    }
    return out;
  }

  // Members are destroyed in reverse order, so the server goes before the router and API, the
  // storage before the database, and the temporary folder last.
  TempDir dir_;
  ManualClock clock_{kMorning};
  // These are optionals because each is built in SetUp only after the part it depends on exists.
  std::optional<Database> db_;
  std::optional<SqliteStorage> storage_;
  std::optional<Api> api_;
  std::map<std::string, std::string> tokens_;
  boost::asio::io_context io_;
  std::optional<Router> router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace veltrin::service::testing
