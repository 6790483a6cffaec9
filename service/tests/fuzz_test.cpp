// A short, fixed-seed fuzz run of every request decoder: real requests,
// mutated byte by byte, cut short, or with members of the wrong type. Each
// answer must be a success or a refusal with a readable `error`, never a
// crash or a server fault.
#include <random>

#include "api_fixture.hpp"

namespace veltrin::service {
namespace {

using testing::ApiTest;

class FuzzTest : public ApiTest {
protected:
  // Builds a request by hand and calls the Api directly, always as p_ann; extra headers are set
  // afterwards, so they can replace the defaults.
  Response handle(std::string_view method, std::string target, std::string body,
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    Request request{method == "POST" ? http::verb::post : http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::authorization, "Bearer " + tokens_["p_ann"]);
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = std::move(body);
    request.prepare_payload();
    // Straight into the API on this thread; the listener is idle meanwhile.
    return *api_->handle(request);
  }

  // Passes on 200 or any 4xx and fails on anything else, such as a 5xx; every non-200 body must
  // parse as JSON with a string error member.
  void expectReadable(const Response& response, std::string_view what) {
    unsigned status = response.result_int();
    EXPECT_TRUE(status == 200 || (status >= 400 && status < 500)) << status << " for " << what;
    if (status != 200) {
      auto body = json::parse(response.body());
      EXPECT_TRUE(body && body->get("error") && body->get("error")->asString()) << what;
    }
  }

  // One of six mutations is chosen by the seeded generator, so each run produces the same bodies.
  std::string mutate(std::string text) {
    switch (random_() % 6) {
      case 0:  // flip a byte
        if (!text.empty()) text[random_() % text.size()] = static_cast<char>(random_() % 256);
        break;
      case 1:  // cut short
        // Keeps a random prefix shorter than the text; an empty text stays empty.
        text.resize(text.empty() ? 0 : random_() % text.size());
        break;
      case 2: {  // swap a value for one of another type
        static const char* values[] = {"null", "true", "[]", "{}", "-1", "1e309", "\"\"", "99999999999999999999",
                                       "[[[[[[[[[[]]]]]]]]]]", "\"\\u0000\"", "0.5"};
        // Starts at a random position, where size + 1 lets it fall past the end, finds the next
        // colon and swaps what follows, up to the next comma or closing brace, for a value of
        // another type; with no colon the text is unchanged.
        auto colon = text.find(':', random_() % (text.size() + 1));
        if (colon != std::string::npos) {
          // When no comma or brace follows, everything after the colon is dropped.
          auto end = text.find_first_of(",}", colon);
          text = text.substr(0, colon + 1) + values[random_() % std::size(values)] +
                 (end == std::string::npos ? "" : text.substr(end));
        }
        break;
      }
      case 3:  // duplicate a slice
        if (!text.empty()) {
          auto at = random_() % text.size();
          // Copies up to 39 characters from a random position in place, so keys or values repeat.
          text.insert(at, text.substr(at, random_() % 40));
        }
        break;
      case 4:  // insert noise
        // Inserts one to eight copies of a random 7-bit character anywhere, including at the end.
        text.insert(random_() % (text.size() + 1), std::string(1 + random_() % 8, static_cast<char>(random_() % 128)));
        break;
      default:  // deep nesting
        // Opening brackets ahead of the body test how the decoder copes with deep nesting.
        text = std::string(600, '[') + text;
        break;
    }
    return text;
  }

  // One seeded generator drives both mutate and the test loops, so the fuzz sequence is the same
  // on every run.
  std::mt19937 random_{20260310};
};

TEST_F(FuzzTest, EveryDecoderAnswersMutatedRequestsReadably) {
  // i_fuzz is created first, so mutated operations can reach an existing item instead of failing
  // at lookup.
  ok("POST", "/items", "p_ann",
     R"({"id":"i_fuzz","body":"Printer toner","urgent":true,"visibility":"public","clarifyingAreaId":"a_shared"})");
  struct Seed {
    const char* method;
    const char* target;
    const char* body;
  };
  const Seed seeds[] = {
      {"POST", "/items",
       R"({"id":"i_f","body":"The saw needs a blade","urgent":false,"visibility":"private","clarifyingAreaId":null,"dueAt":"2026-03-12T12:00:00.000Z","deliverAt":"2026-03-10T12:00:00.000Z"})"},
      {"POST", "/ops",
       R"({"ops":[{"id":"op_f","itemId":"i_fuzz","kind":"reply","payload":{"expectedVersion":3,"body":"hi","attachmentIds":["x"],"mentionedPersonIds":["p_ben"]},"clientAt":"2026-03-10T07:00:00.000Z"}],"since":0})"},
      {"POST", "/ops",
       R"({"ops":[{"id":"op_g","itemId":"i_fuzz","kind":"reassign","payload":{"areaId":"a_general","toOwnerId":null,"suggested":true}}]})"},
      {"POST", "/ops", R"({"ops":[{"id":"op_h","itemId":"i_fuzz","kind":"snooze","payload":{"until":"2026-03-11T07:00:00.000Z","reason":"x"}}]})"},
      {"POST", "/ops", R"({"ops":[{"id":"op_i","itemId":"i_fuzz","kind":"set_order","payload":{"itemIds":["i_fuzz"]}}]})"},
      {"POST", "/settings",
       R"({"id":"co_a","name":"Alder","timezone":"Europe/Stockholm","batchWindows":["09:00","13:00"],"quietHours":{"start":"19:00","end":"07:00"}})"},
      {"POST", "/areas/owner", R"({"areaId":"a_shared","ownerId":"p_ann","ownerIds":["p_ann","p_ben"],"expectedOwnerIds":["p_ann","p_ben"]})"},
      {"POST", "/reply-receipts", R"({"eventIds":["e_1","e_2"],"kind":"read"})"},
  };
  // Each seed is sent intact first, then mutated 150 times, one time in three mutated twice; each
  // failure message carries the body that caused it.
  for (const Seed& seed : seeds) {
    expectReadable(handle(seed.method, seed.target, seed.body), seed.target);
    for (int round = 0; round < 150; ++round) {
      std::string body = mutate(seed.body);
      if (random_() % 3 == 0) body = mutate(body);
      expectReadable(handle(seed.method, seed.target, body), std::string(seed.target) + " " + body);
    }
  }
}

TEST_F(FuzzTest, QueriesAndFileHeadersAreDataNeverPaths) {
  // Empty values, bad percent escapes, repeated keys, path-like ids, negative and oversized
  // indexes and an encoded NUL must all get readable answers.
  const std::string targets[] = {"/sync?since=", "/sync?since=%", "/sync?since=%zz", "/sync?since=1&since=2",
                                 "/attachment?id=", "/attachment?id=../../etc/passwd", "/attachment/chunk?id=x&index=-1",
                                 "/attachment/chunk?id=x&index=99999999999", "/attachments?itemId=%00"};
  for (const auto& target : targets) expectReadable(handle("GET", target, ""), target);

  const std::string names[] = {"..%2F..%2Fetc%2Fpasswd", "%", "%G0", "a%00b", std::string(300, 'x'),
                               "%E2%80%AE.exe", "r%C3%A9sum%C3%A9.pdf"};
  int stored = 0;
  for (const auto& name : names) {
    // Each upload takes a fresh attachment id from stored, with an HTML content type, so the
    // download below must still be offered as an attachment.
    Response response = handle("POST", "/attachments", "bytes",
                               {{"x-item-id", "i_fuzz"},
                                {"x-attachment-id", "att_" + std::to_string(stored++)},
                                {"x-filename", name},
                                {"content-type", "text/html; charset=utf-8"}});
    expectReadable(response, name);
    if (response.result_int() != 200) continue;
    auto body = json::parse(response.body());
    ASSERT_TRUE(body);
    // The name kept may differ from the one sent, but it never holds a slash or a NUL.
    std::string kept = *body->get("filename")->asString();
    EXPECT_EQ(kept.find('/'), std::string::npos) << kept;
    EXPECT_EQ(kept.find('\0'), std::string::npos);
    // The download must return the uploaded bytes unchanged, with a Content-Disposition that
    // starts with attachment and holds no line break.
    Response download = handle("GET", "/attachment?id=" + *body->get("id")->asString(), "");
    ASSERT_EQ(download.result_int(), 200u);
    EXPECT_EQ(download.body(), "bytes");
    std::string disposition(download[http::field::content_disposition]);
    EXPECT_TRUE(disposition.starts_with("attachment; ")) << disposition;
    EXPECT_EQ(disposition.find('\n'), std::string::npos);
  }
  // A file id used by someone else, or for another item, is refused.
  Response clash = handle("POST", "/attachments", "other", {{"x-item-id", "i_other"}, {"x-attachment-id", "att_0"}});
  EXPECT_EQ(clash.result_int(), 409u);
}

TEST_F(FuzzTest, BodiesOverTwentyFiveMebibytesAreRefused) {
  // One byte over MAX_UPLOAD_BYTES, sent through the listener with call rather than handle, must
  // be refused with 413 and a JSON error.
  std::string big(MAX_UPLOAD_BYTES + 1, 'x');
  auto reply = call("POST", "/attachments", "p_ann", big, "x-item-id: i_big\r\nx-attachment-id: att_big\r\n");
  EXPECT_EQ(reply.status, 413u);
  EXPECT_NE(reply.body.find("\"error\""), std::string::npos);
}

}  // namespace
}  // namespace veltrin::service
