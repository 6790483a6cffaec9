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
