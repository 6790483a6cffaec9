#include <gtest/gtest.h>

#include "veltrin/boundary.hpp"
#include "veltrin/ids.hpp"

using namespace veltrin;

namespace {
// Fixed random bytes so identifiers can be pinned.
class FixedHost : public Host {
public:
  std::expected<std::int64_t, std::string> zoneOffsetMs(std::string_view z, std::int64_t t) const override {
    return defaultHost().zoneOffsetMs(z, t);
  }
  std::expected<std::string, std::string> localDate(std::string_view z, std::int64_t t) const override {
    return defaultHost().localDate(z, t);
  }
  int collate(std::string_view l, std::string_view a, std::string_view b) const override {
    return defaultHost().collate(l, a, b);
  }
  std::string normalize(std::string_view f, std::string_view t) const override {
    return defaultHost().normalize(f, t);
  }
  std::string lower(std::string_view t) const override { return defaultHost().lower(t); }
  void randomBytes(std::span<std::uint8_t> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 33);
  }
};
}  // namespace

TEST(Ids, TimeThenRandomInCrockfordBase32) {
  FixedHost host;
  std::string id = makeId("i", 1734220800000, host);
  ASSERT_EQ(id.size(), 2u + 26u);
  EXPECT_EQ(id.substr(0, 2), "i_");
  // Bytes 0,33,66,…: each taken modulo 32.
  EXPECT_EQ(id.substr(12), "0123456789ABCDEF");
  // Later times sort later, whatever the random part.
  EXPECT_LT(makeId("i", 1734220800000, defaultHost()).substr(0, 12),
            makeId("i", 1734220800001, defaultHost()).substr(0, 12));
  EXPECT_EQ(makeId("op", 0, host).substr(0, 13), "op_0000000000");
}

TEST(Boundary, AnswersOkOrErrorNeverAborts) {
  Core core(defaultHost());
  EXPECT_EQ(call(core, "nope", "{}"), R"({"error":{"message":"Unknown method: nope"}})");
  EXPECT_NE(call(core, "id", "{").find("not valid JSON"), std::string::npos);
  EXPECT_EQ(call(core, "id", R"({"prefix":3,"now":1})"),
            R"({"error":{"message":"Argument `prefix` must be a string."}})");
  EXPECT_EQ(call(core, "id", "[]"), R"({"error":{"message":"Argument `prefix` must be a string."}})");
  EXPECT_EQ(call(core, "id", R"({"prefix":"a","now":1})").substr(0, 12), R"({"ok":"a_000)");
}

TEST(Boundary, TimeProbeAcrossDaylightSavingNights) {
  Core core(defaultHost());
  struct Case { const char* zone; const char* at; long offset; const char* date; };
  const Case cases[] = {
      {"Europe/Stockholm", "2025-03-30T00:59:59.999Z", 3600000, "2025-03-30"},
      {"Europe/Stockholm", "2025-03-30T01:00:00.000Z", 7200000, "2025-03-30"},
      {"America/New_York", "2025-11-02T05:59:59.000Z", -14400000, "2025-11-02"},
      {"America/New_York", "2025-11-02T06:00:00.000Z", -18000000, "2025-11-02"},
      {"Asia/Kathmandu", "2025-01-01T18:14:00.000Z", 20700000, "2025-01-01"},
      {"Asia/Kathmandu", "2025-01-01T18:15:00.000Z", 20700000, "2025-01-02"},
  };
  for (const Case& c : cases) {
    auto answer = json::parse(call(core, "timeProbe",
                                   std::string(R"({"zone":")") + c.zone + R"(","at":")" + c.at + "\"}"));
    ASSERT_TRUE(answer);
    const json::Value* ok = answer->get("ok");
    ASSERT_TRUE(ok) << json::dump(*answer);
    EXPECT_EQ(*ok->get("offsetMs")->asInteger(), c.offset) << c.zone << " " << c.at;
    EXPECT_EQ(*ok->get("localDate")->asString(), c.date) << c.zone << " " << c.at;
  }
  EXPECT_EQ(call(core, "timeProbe", R"({"zone":"Mars/Base","at":"2025-01-01T00:00:00.000Z"})"),
            R"({"error":{"message":"Unknown time zone: Mars/Base"}})");
}
