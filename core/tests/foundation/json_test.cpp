/*
 * Checks json::parse and json::dump. Round trips keep member order and value kinds. Malformed
 * input, trailing text and very deep nesting fail to parse. Whatever a string holds, dump writes
 * valid UTF-8: control characters are escaped, and broken bytes or lone surrogates become U+FFFD.
 * When an object repeats a name, the name keeps its first position and takes the last value.
 */
#include <gtest/gtest.h>

#include "veltrin/json.hpp"

using namespace veltrin;

TEST(Json, RoundTripsKeepMemberOrderAndKinds) {
  const char* docs[] = {
      R"({"b":1,"a":null,"c":[true,false,"x\n\"y\""],"d":{"e":-2.5,"f":1e+300}})",
      R"([])", R"({})", R"("\u00e9\ud83d\ude00")", R"(9007199254740993)",
  };
  for (const char* doc : docs) {
    auto v = json::parse(doc);
    ASSERT_TRUE(v) << doc;
    auto again = json::parse(json::dump(*v));
    ASSERT_TRUE(again);
    EXPECT_EQ(*v, *again) << doc;
  }
  // Members stay in document order, not sorted, so z comes out before a.
  EXPECT_EQ(json::dump(*json::parse(R"({"z":1,"a":2})")), R"({"z":1,"a":2})");
  EXPECT_EQ(json::dump(*json::parse(R"("é😀")")), "\"é😀\"");
}

TEST(Json, BadInputIsAnErrorValue) {
  const char* bad[] = {"", "{", "[1,]", "{\"a\":}", "tru", "01", "1.", "\"\x01\"", "\"\xff\"",
                       "{} x", "\"\\q\"", "-", "1e"};
  for (const char* doc : bad) EXPECT_FALSE(json::parse(doc)) << doc;
  std::string deep(600, '[');
  EXPECT_FALSE(json::parse(deep));
}

TEST(Json, ControlCharactersAreEscaped) {
  EXPECT_EQ(json::dump(json::Value(std::string("a\x01" "b"))), "\"a\\u0001b\"");
}

// The page's JSON.stringify escapes lone surrogates; each one reads as U+FFFD
// so every string the core holds stays valid UTF-8.
TEST(Json, LoneSurrogatesBecomeReplacementCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("a\ud800\ud800b")", "a\uFFFD\uFFFDb"},
      {R"("\ud800\ud83d\ude00")", "\uFFFD\U0001F600"},
      {R"("\udc00\ud800")", "\uFFFD\uFFFD"},
      {R"("\ud800x")", "\uFFFDx"},
      {R"("\ud800\u0041")", "\uFFFDA"},
      {R"("\ud83d\ude00")", "\U0001F600"},
  };
  for (const auto& [doc, want] : cases) {
    auto v = json::parse(doc);
    ASSERT_TRUE(v) << doc;
    ASSERT_TRUE(v->asString()) << doc;
    EXPECT_EQ(*v->asString(), want) << doc;
  }
}

// A large object reads each repeated name once, the last value winning.
TEST(Json, LargeObjectsKeepTheLastOfRepeatedNames) {
  std::string doc = "{";
  const int members = 100'000;
  // i runs from 0 to 99999, so k0 to k39999 are written twice and the rest once. k0's last value
  // is 60000, k59999 is written only once with 59999, and k5's last loop value 60005 is replaced
  // by the trailing -1.
  for (int i = 0; i < members; ++i) doc += "\"k" + std::to_string(i % 60'000) + "\":" + std::to_string(i) + ",";
  doc += "\"k5\":-1}";
  auto v = json::parse(doc);
  ASSERT_TRUE(v);
  const json::Object& o = *v->asObject();
  EXPECT_EQ(o.size(), 60'000u);
  EXPECT_EQ(o.find("k0")->asInteger(), 60'000);
  EXPECT_EQ(o.find("k5")->asInteger(), -1);
  EXPECT_EQ(o.find("k59999")->asInteger(), 59'999);
  // The first name written stays first, even though its value came from a later repeat.
  EXPECT_EQ(o.begin()->first, "k0");
}

// Whatever bytes a string holds, what is written is valid UTF-8.
TEST(Json, BrokenUtf8IsWrittenAsReplacementCharacters) {
  EXPECT_EQ(json::dump(json::Value(std::string("a\xff" "b"))), "\"a\uFFFDb\"");
  // A 3-byte sequence cut after two bytes gives one replacement character for each leftover byte.
  EXPECT_EQ(json::dump(json::Value(std::string("\xe2\x82"))), "\"\uFFFD\uFFFD\"");  // cut short
  // An encoded surrogate is not accepted as a character; each of its three bytes becomes its own
  // replacement.
  EXPECT_EQ(json::dump(json::Value(std::string("\xed\xa0\x80"))), "\"\uFFFD\uFFFD\uFFFD\"");  // a surrogate
  EXPECT_EQ(json::dump(json::Value(std::string("\xc3\xa9\xf0\x9f\x98\x80"))), "\"\xc3\xa9\xf0\x9f\x98\x80\"");
}
