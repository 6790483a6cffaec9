// The live channel over a real WebSocket: the token as subprotocol, and
// frames that carry only what each person may read.
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "api_fixture.hpp"
#include "live.hpp"

namespace veltrin::service {
namespace {

namespace websocket = boost::beast::websocket;
using testing::ApiTest;

// Each test gets a LiveHub over the fixture's api, fed by the api's change callback and by the
// server's upgrade hook; client sockets run on their own clientIo_, apart from the service's io_.
class LiveTest : public ApiTest {
protected:
  // The hub is emplaced before the server listens, and every change reports company, previous
  // cursor and new cursor to publish; a frame's prevCursor and cursor carry these, so the first
  // frame after a sync starts at the synced cursor.
  void beforeListening() override {
    hub_.emplace(*api_);
    api_->onChange([this](const std::string& company, std::int64_t previous, std::int64_t cursor) {
      hub_->publish(company, previous, cursor);
    });
  }
  void SetUp() override {
    ApiTest::SetUp();
    // Each upgrade request is handed to the hub together with its stream, both moved in.
    server_->onUpgrade([this](boost::beast::tcp_stream stream, Request request) {
      hub_->accept(std::move(stream), std::move(request));
    });
  }
  void TearDown() override {
    std::promise<void> stopped;
    // stop runs on the service's thread through post, and waiting on the promise keeps stopped
    // alive until it is set, so the hub is stopped before the base tear-down runs.
    boost::asio::post(io_, [&] {
      hub_->stop();
      stopped.set_value();
    });
    stopped.get_future().wait();
    ApiTest::TearDown();
  }

  using Socket = websocket::stream<boost::asio::ip::tcp::socket>;

  // Opens the channel offering `subprotocol`; the chosen one is returned in
  // `chosen`.
  std::unique_ptr<Socket> connect(const std::string& subprotocol, std::string* chosen = nullptr,
                                  boost::system::error_code* failure = nullptr) {
    auto ws = std::make_unique<Socket>(clientIo_);
    ws->next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port_});
    // The decorator puts the offered subprotocol into the handshake request; on refusal the error
    // goes to failure and null comes back, and chosen is filled only on success, from the header
    // the response echoes.
    ws->set_option(websocket::stream_base::decorator([subprotocol](websocket::request_type& request) {
      request.set(boost::beast::http::field::sec_websocket_protocol, subprotocol);
    }));
    websocket::response_type response;
    boost::system::error_code ec;
    ws->handshake(response, "127.0.0.1", "/live", ec);
    if (failure) *failure = ec;
    if (ec) return nullptr;
    if (chosen) *chosen = std::string(response[boost::beast::http::field::sec_websocket_protocol]);
    return ws;
  }

  std::unique_ptr<Socket> connectAs(std::string_view person) {
    // at throws for a person without a token instead of offering an empty one.
    return connect("veltrin.token." + tokens_.at(std::string(person)));
  }

  // The next frame, or null when none comes within two seconds (the channel
  // is then cancelled).
  json::Value next(Socket& ws) {
    boost::beast::flat_buffer buffer;
    boost::system::error_code ec = boost::asio::error::timed_out;
    bool done = false;
    ws.async_read(buffer, [&](boost::system::error_code result, std::size_t) {
      ec = result;
      done = true;
    });
    // restart is needed because a context that ran out of work stays stopped, and run_for would
    // then return at once; the read only makes progress while clientIo_ runs.
    clientIo_.restart();
    clientIo_.run_for(std::chrono::seconds(2));
    if (!done) {
      // Cancelling completes the pending read with an error, and running clientIo_ to the end lets
      // that handler fire while buffer, ec and done, captured by reference, still exist.
      ws.next_layer().cancel();
      clientIo_.restart();
      clientIo_.run();
      return json::Value();
    }
    if (ec) return json::Value();
    auto value = json::parse(boost::beast::buffers_to_string(buffer.data()));
    // A frame that isn't valid JSON is also returned as null.
    return value ? std::move(*value) : json::Value();
  }

  boost::asio::io_context clientIo_;
  std::optional<LiveHub> hub_;
};

TEST_F(LiveTest, TheTokenTravelsAsTheSubprotocolAndIsEchoed) {
  std::string chosen;
  auto ws = connect("veltrin.token." + tokens_["p_ann"], &chosen);
  ASSERT_TRUE(ws);
  EXPECT_EQ(chosen, "veltrin.token." + tokens_["p_ann"]);
  boost::system::error_code refused;
  EXPECT_FALSE(connect("veltrin.token.not-a-token", nullptr, &refused));
  EXPECT_TRUE(refused);
  EXPECT_FALSE(connect("chat", nullptr, &refused));
  // Only the entry carrying the prefix is taken from a comma-separated offer, and a prefix with
  // nothing after it gives no token.
  EXPECT_EQ(tokenFromSubprotocols("chat, veltrin.token.abc"), "abc");
  EXPECT_EQ(tokenFromSubprotocols("veltrin.token."), std::nullopt);
}

TEST_F(LiveTest, FramesCarryOnlyWhatEachPersonMayRead) {
  auto ann = connectAs("p_ann");
  auto ben = connectAs("p_ben");
  auto cat = connectAs("p_cat");
  auto dan = connectAs("p_dan");
  ASSERT_TRUE(ann && ben && cat && dan);
  // A full sync with since=-1 gives the current cursor, which the first published frame must name
  // as its prevCursor.
  std::int64_t cursor = ok("GET", "/sync?since=-1", "p_ann").get("cursor")->asInteger().value();

  ok("POST", "/items", "p_ann",
     R"({"id":"i_live","body":"Printer jam","urgent":true,"visibility":"private","clarifyingAreaId":"a_shared"})");
  // The first three sessions each get one events frame for the private item, and each frame moves
  // the cursor by exactly one.
  for (auto* ws : {ann.get(), ben.get(), cat.get()}) {
    json::Value frame = next(*ws);
    ASSERT_TRUE(frame.isObject());
    EXPECT_EQ(*frame.get("type")->asString(), "events");
    EXPECT_EQ(frame.get("prevCursor")->asInteger(), cursor);
    EXPECT_EQ(frame.get("cursor")->asInteger(), cursor + 1);
  }
  ok("POST", "/ops", "p_ann",
     R"({"ops":[{"id":"op_live_reply","itemId":"i_live","kind":"reply","payload":{"body":"Still jammed"}}]})");
  json::Value own = next(*ann);
  json::Value owner = next(*ben);
  json::Value outsider = next(*cat);
  // The item reaches the owner's frame, the outsider's frame carries neither items nor events, and
  // only the sender's own frame names the operation id.
  ASSERT_EQ(ids(owner.get("items")), std::vector<std::string>{"i_live"});
  EXPECT_TRUE(outsider.get("items")->asArray()->empty());
  EXPECT_TRUE(outsider.get("events")->asArray()->empty());
  // Events without data, or whose data has no operationId, are skipped.
  auto operationIds = [](const json::Value& frame) {
    std::vector<std::string> out;
    for (const auto& e : *frame.get("events")->asArray())
      if (const json::Value* data = e.get("data"))
        if (const json::Value* id = data->get("operationId")) out.push_back(*id->asString());
    return out;
  };
  EXPECT_EQ(operationIds(own), std::vector<std::string>{"op_live_reply"});
  EXPECT_TRUE(operationIds(owner).empty());
  // Another company's channel hears nothing.
  EXPECT_TRUE(next(*dan).isNull());
}

TEST_F(LiveTest, ASignedOutSessionHearsNothingMore) {
  auto ben = connectAs("p_ben");
  ASSERT_TRUE(ben);
  ok("POST", "/auth/signout", "p_ben");
  ok("POST", "/items", "p_ann",
     R"({"id":"i_after","body":"Printer jam","urgent":true,"visibility":"public","clarifyingAreaId":"a_shared"})");
  json::Value frame = next(*ben);
  // Passes when no frame comes, when the frame isn't an object, or when it carries no items, so it
  // fails only if the signed-out session still receives the item.
  EXPECT_FALSE(frame.isObject() && frame.get("items") && !frame.get("items")->asArray()->empty());
}

}  // namespace
}  // namespace veltrin::service
