/*
 * Checks the boundary layer: identifiers minted through a host with fixed random bytes, the
 * string-in, string-out `call` dispatcher that answers every request as an `ok` or `error` JSON
 * object, time-zone probes on both sides of daylight-saving changes, instant formatting and
 * parsing at the edges of the supported range, and the length cap on texts. FixedHost passes every
 * question to defaultHost except randomBytes. That makes identifiers predictable while zone
 * offsets, local dates and collation stay real.
 */
#include <gtest/gtest.h>

#include "veltrin/boundary.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/instant_range.hpp"
#include "veltrin/json.hpp"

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
  // Byte i is i*33 cut to 8 bits. Since 33 is 1 more than 32 and 256 is a multiple of 32, each
  // byte taken modulo 32 equals i modulo 32. For example, i=15 gives 495, stored as 239, and 239
  // mod 32 is 15. So the 16 random characters come out as 0 through F.
  void randomBytes(std::span<std::uint8_t> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 33);
  }
};
}  // namespace

TEST(Ids, TimeThenRandomInCrockfordBase32) {
  FixedHost host;
  // An id is the prefix, an underscore, then 26 characters. Characters 2 to 11 hold the time and
  // the last 16 hold the random part, which is why the test slices at 12.
  std::string id = makeId("i", 1734220800000, host);
  ASSERT_EQ(id.size(), 2u + 26u);
  EXPECT_EQ(id.substr(0, 2), "i_");
  // Bytes 0,33,66,…: each taken modulo 32.
  EXPECT_EQ(id.substr(12), "0123456789ABCDEF");
  // Later times sort later, whatever the random part.
  EXPECT_LT(makeId("i", 1734220800000, defaultHost()).substr(0, 12),
            makeId("i", 1734220800001, defaultHost()).substr(0, 12));
  // Time zero encodes as ten zeros, so the time part is padded to a fixed width. That keeps the
  // order of the strings the same as the order of the times.
  EXPECT_EQ(makeId("op", 0, host).substr(0, 13), "op_0000000000");
}

// Every failure comes back as an error object instead of a throw. A top-level array gets the same
// message as an object without `prefix`, so arguments are looked up by name, and a non-object
// finds none.
TEST(Boundary, AnswersOkOrErrorNeverAborts) {
  Core core(defaultHost());
  EXPECT_EQ(call(core, "nope", "{}"), R"({"error":{"message":"Unknown method: nope"}})");
  EXPECT_NE(call(core, "id", "{").find("not valid JSON"), std::string::npos);
  EXPECT_EQ(call(core, "id", R"({"prefix":3,"now":1})"),
            R"({"error":{"message":"Argument `prefix` must be a string."}})");
  EXPECT_EQ(call(core, "id", "[]"), R"({"error":{"message":"Argument `prefix` must be a string."}})");
  // With time 1 and the fixed-width time part, the answer starts with the prefix and leading
  // zeros.
  EXPECT_EQ(call(core, "id", R"({"prefix":"a","now":1})").substr(0, 12), R"({"ok":"a_000)");
}

// Each zone pairs the last moment before a change with the first moment after it. Kathmandu's
// offset of 20700000 ms is 5 h 45 min, so 18:14 UTC is still the same local day and 18:15 UTC is
// exactly local midnight of the next day.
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
    // The request is built by concatenation; the zone names and instants here are plain ASCII, so
    // no escaping is needed.
    auto answer = json::parse(call(core, "timeProbe",
                                   std::string(R"({"zone":")") + c.zone + R"(","at":")" + c.at + "\"}"));
    ASSERT_TRUE(answer);
    const json::Value* ok = answer->get("ok");
    ASSERT_TRUE(ok) << json::dump(*answer);
    EXPECT_EQ(*ok->get("offsetMs")->asInteger(), c.offset) << c.zone << " " << c.at;
    EXPECT_EQ(*ok->get("localDate")->asString(), c.date) << c.zone << " " << c.at;
  }
  // An unknown zone gives an error that names it, not an offset of zero.
  EXPECT_EQ(call(core, "timeProbe", R"({"zone":"Mars/Base","at":"2025-01-01T00:00:00.000Z"})"),
            R"({"error":{"message":"Unknown time zone: Mars/Base"}})");
}

// Instants a date cannot hold are refused with a sentence, years past 9999 are
// written in the expanded form and read back, and the zone rules never ask
// the host about an instant at the very edge.
TEST(Boundary, InstantsAtTheEdgesOfTheRange) {
  Core core(defaultHost());
  const std::string outOfRange = R"({"error":{"message":"The date is out of range."}})";
  // The largest 64-bit integer, one millisecond past either limit, and a double far outside the
  // integer range all get the same out-of-range sentence.
  EXPECT_EQ(call(core, "localDate", R"({"t":9223372036854775807,"tz":"Europe/Stockholm"})"), outOfRange);
  EXPECT_EQ(call(core, "localDate", R"({"t":8640000000000001,"tz":"UTC"})"), outOfRange);
  EXPECT_EQ(call(core, "localDate", R"({"t":-8640000000000001,"tz":"UTC"})"), outOfRange);
  EXPECT_EQ(call(core, "localDate", R"({"t":1e300,"tz":"UTC"})"), outOfRange);
  // 253402214400000 is the last day with a four-digit year. The next check adds 86400000 ms, one
  // day, and is refused because localDate only writes four-digit years.
  EXPECT_EQ(call(core, "localDate", R"({"t":253402214400000,"tz":"UTC"})"), R"({"ok":"9999-12-31"})");
  EXPECT_EQ(call(core, "localDate", R"({"t":253402300800000,"tz":"UTC"})"), outOfRange);  // no four-digit year
  // Even a start exactly at the limit is refused for inferDueAt.
  EXPECT_EQ(call(core, "inferDueAt", R"({"type":"request","from":8640000000000000,"tz":"UTC"})"), outOfRange);

  // Years outside the four-digit range use a sign and six digits, and the year before year 1 is
  // written as -000001.
  EXPECT_EQ(formatInstant(253402300800000), "+010000-01-01T00:00:00.000Z");
  EXPECT_EQ(formatInstant(-62198755200000), "-000001-01-01T00:00:00.000Z");
  EXPECT_EQ(formatInstant(kInstantLimitMs), "+275760-09-13T00:00:00.000Z");
  EXPECT_EQ(formatInstant(-kInstantLimitMs), "-271821-04-20T00:00:00.000Z");
  // Each value must read back to the same millisecond, including both limits and the last
  // millisecond of the four-digit range.
  for (std::int64_t ms : {std::int64_t{253402300800000}, std::int64_t{-62198755200000}, kInstantLimitMs,
                          -kInstantLimitMs, std::int64_t{0}, std::int64_t{253402300799999}})
    EXPECT_EQ(parseInstant(formatInstant(ms)), ms) << formatInstant(ms);
  // Refused inputs: one millisecond past each limit, a negative year zero, an expanded year with
  // five digits, a five-digit year with no sign, and February 29 in a year that is not a leap
  // year.
  for (const char* bad : {"+275760-09-13T00:00:00.001Z", "-271821-04-19T23:59:59.999Z", "-000000-01-01T00:00:00.000Z",
                          "+10000-01-01T00:00:00.000Z", "10000-01-01T00:00:00.000Z", "+002021-02-29T00:00:00.000Z"})
    EXPECT_FALSE(parseInstant(bad)) << bad;
  EXPECT_EQ(parseInstant("+002020-02-29T00:00:00.000Z"), parseInstant("2020-02-29T00:00:00.000Z"));
}

// Texts are refused past their cap before any work is done on them.
TEST(Boundary, LongTextsAreRefusedAtTheirCap) {
  Core core(defaultHost());
  auto featuresOf = [&](const std::string& text) {
    // json::dump builds the request so any text, including emoji, is quoted and escaped correctly.
    return call(core, "routingFeatures", json::dump(json::Value(json::Object{{"text", text}})));
  };
  const std::string refused = R"({"error":{"message":"Argument `text` is longer than 4000 characters."}})";
  EXPECT_EQ(featuresOf(std::string(4001, 'a')), refused);
  EXPECT_EQ(featuresOf(std::string(1'000'000, 'a')), refused);
  EXPECT_NE(featuresOf(std::string(4000, 'a')).find(R"({"ok":)"), std::string::npos);
  std::string emoji;
  // Each emoji is one code point outside the Basic Multilingual Plane: 4 UTF-8 bytes but 2 UTF-16
  // units. So 2000 of them sit exactly at the cap, and one more character is refused. This shows
  // the cap counts UTF-16 units, not bytes.
  for (int i = 0; i < 2000; ++i) emoji += "\U0001F600";  // 4000 UTF-16 units in 8000 bytes
  EXPECT_NE(featuresOf(emoji).find(R"({"ok":)"), std::string::npos);
  EXPECT_EQ(featuresOf(emoji + "a"), refused);
}
