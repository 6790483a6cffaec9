// The document checks walk the text without building a tree; they must
// agree with the JSON parser everywhere the two could part ways.
#include <gtest/gtest.h>

#include "document_checks.hpp"
#include "veltrin/json.hpp"

namespace veltrin::shell::store {
namespace {

const std::string kRest = R"("items":[],"events":[],"people":[],"areas":[],"pending":[])";
std::string withVersion(std::string_view version) { return "{\"version\":" + std::string(version) + "," + kRest + "}"; }
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(DocumentChecks, AgreeWithTheJsonParserOnEveryEdge) {
  const std::string ok = "pass";
  const std::string notJson = "The local store is not valid JSON.";
  const std::string incomplete = "The local store is incomplete. Previous data was preserved.";
  const std::pair<std::string, std::string> cases[] = {
      {withVersion("1"), ok},
      {" \n\t" + withVersion("-9223372036854775808") + "\r\n", ok},
      {withVersion("99999999999999999999"), incomplete},  // beyond 64 bits: not an integer
      {withVersion("1e400"), notJson},                    // out of range for any number
      {withVersion("1.0"), incomplete},
      {withVersion("01"), notJson},
      {withVersion("-"), notJson},
      {R"({"vers\u0069on":1,)" + kRest + "}", ok},  // names are compared decoded
      {R"({"version":"x","version":1,)" + kRest + "}", ok},  // the last of a repeated member counts
      {R"({"version":1,"version":"x",)" + kRest + "}", incomplete},
      {R"({"version":1,"x":")" + std::string("\xC3\xA9 \xF0\x9F\x98\x80") + R"(",)" + kRest + "}", ok},
      {R"({"version":1,"x":"\ud800",)" + kRest + "}", ok},  // a lone surrogate escape is read as U+FFFD
      {R"({"version":1,"x":"\u12G4",)" + kRest + "}", notJson},
      {R"({"version":1,"x":"\q",)" + kRest + "}", notJson},
      {R"({"version":1,"x":")" + std::string("\xED\xA0\x80") + R"(",)" + kRest + "}", notJson},  // encoded surrogate
      {R"({"version":1,"x":")" + std::string("\xC0\xAF") + R"(",)" + kRest + "}", notJson},      // overlong
      {R"({"version":1,"x":")" + std::string("a\tb") + R"(",)" + kRest + "}", notJson},          // raw control character
      {R"({"version":1,"x":)" + nested(512) + "," + kRest + "}", ok},
      {R"({"version":1,"x":)" + nested(513) + "," + kRest + "}", notJson},  // deeper than the parser goes
      {withVersion("1") + "x", notJson},
      {withVersion("1") + "{}", notJson},
      {"{\"version\":1," + kRest + ",}", notJson},
      {"[" + withVersion("1") + "]", incomplete},
      {"nul", notJson},
      {"true", incomplete},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 120));
    auto checked = checkDocument(text);
    EXPECT_EQ(checked ? ok : checked.error(), expected);
    // The parser's verdict on validity is the same.
    EXPECT_EQ(json::parse(text).has_value(), expected != notJson);
  }
}

TEST(DocumentChecks, OnlyTheValueTrueAsksForThePrivacyPath) {
  const std::pair<std::string, bool> cases[] = {
      {R"({"privacyCleanupPending":true,"version":1,)" + kRest + "}", true},
      {R"({"version":1,"privacyCleanupPending":"true",)" + kRest + "}", false},
      {R"({"version":1,"privacyCleanupPending":1,)" + kRest + "}", false},
      {R"({"version":1,"privacyCleanupPending":true,"privacyCleanupPending":false,)" + kRest + "}", false},
      {R"({"version":1,"privacyCleanup\u0050ending":true,)" + kRest + "}", true},
      {R"({"version":1,"x":{"privacyCleanupPending":true},)" + kRest + "}", false},
      {withVersion("1"), false},
  };
  for (const auto& [text, privacy] : cases) {
    SCOPED_TRACE(text);
    auto checked = checkDocument(text);
    ASSERT_TRUE(checked.has_value()) << checked.error();
    EXPECT_EQ(checked->privacyCleanupPending, privacy);
  }
}

}  // namespace
}  // namespace veltrin::shell::store
