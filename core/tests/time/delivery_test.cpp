// The next delivery: windows in time order, strictly after the instant, out of
// quiet hours, keyed by local date and window index, stepping by local days.
#include <gtest/gtest.h>

#include "veltrin/time/delivery.hpp"

using namespace veltrin;

namespace {

// Dereferences the parse result without a check, so every string passed in must be a valid instant
// in the form the tables use.
std::int64_t at(std::string_view iso) { return *parseInstant(iso); }

// Three windows by default. The aggregate's order is windows, zone, then optional quiet hours, and
// the arguments are moved in that order.
DeliveryRules rules(std::string zone, std::vector<std::string> windows = {"09:00", "13:00", "16:30"},
                    std::optional<QuietHours> quiet = std::nullopt) {
  return DeliveryRules{std::move(windows), std::move(zone), std::move(quiet)};
}

// Renders a result as UTC instant, local date and window index, or as the refusal text after
// "error: ". A single string comparison then checks all three fields or the error.
std::string show(const Timed<Delivery>& d) {
  if (!d) return "error: " + d.error();
  return formatInstant(d->at) + " " + formatDate(d->localDate) + " #" + std::to_string(d->index);
}

}  // namespace

// Each row holds rules, cadence, a starting instant and the expected show() string. Row one
// worked: Stockholm in June is UTC+2, so 08:00Z is 10:00 local. 13:00 falls inside the 12:00–14:00
// quiet hours, leaving 16:30 local, which is 14:30Z and window #2.
TEST(NextDelivery, Cases) {
  struct Case {
    const char* why;
    DeliveryRules rules;
    AreaCadence cadence;
    const char* from;
    const char* expected;
  };
  // Lunch lies within one day, while night wraps past midnight, ending at 07:00 the next morning.
  const std::optional<QuietHours> lunch = QuietHours{"12:00", "14:00"};
  const std::optional<QuietHours> night = QuietHours{"20:00", "07:00"};
  // More rows worked. Hourly windows are numbered from 100, so 08:00 is #100. The index is the
  // entry's position in the raw list, so "x" still occupies #0 and the first 10:00 is #1. In Lord
  // Howe, 02:15 falls in the 02:00–02:30 gap and reads as 02:45 at +11, which is 15:45Z.
  // Kathmandu's 10:45Z is 16:30 local, a window exactly at from, so the next is 09:00 the
  // following day, 03:15Z.
  const Case cases[] = {
      {"quiet lunch pushes 13:00 to 16:30", rules("Europe/Stockholm", {"09:00", "13:00", "16:30"}, lunch),
       AreaCadence::company, "2025-06-02T08:00:00.000Z", "2025-06-02T14:30:00.000Z 2025-06-02 #2"},
      {"hourly after 18:30 waits for 08:00 after a quiet night", rules("Europe/Stockholm", {"09:00"}, night),
       AreaCadence::hourly, "2025-06-02T16:30:00.000Z", "2025-06-03T06:00:00.000Z 2025-06-03 #100"},
      {"daily takes the earliest window with its company index", rules("Europe/Stockholm", {"13:00", "09:00"}),
       AreaCadence::daily, "2025-06-02T05:00:00.000Z", "2025-06-02T07:00:00.000Z 2025-06-02 #1"},
      {"a window exactly at from is not next", rules("UTC"), AreaCadence::company, "2025-06-02T13:00:00.000Z",
       "2025-06-02T16:30:00.000Z 2025-06-02 #2"},
      {"quiet hours with start equal to end are off",
       rules("UTC", {"09:00", "13:00"}, QuietHours{"10:00", "10:00"}), AreaCadence::company,
       "2025-06-02T12:00:00.000Z", "2025-06-02T13:00:00.000Z 2025-06-02 #1"},
      {"malformed quiet hours are off", rules("UTC", {"09:00", "13:00"}, QuietHours{"8:00", "14:00"}),
       AreaCadence::company, "2025-06-02T12:00:00.000Z", "2025-06-02T13:00:00.000Z 2025-06-02 #1"},
      {"equal windows keep their order; invalid ones are skipped", rules("UTC", {"x", "10:00", "10:00"}),
       AreaCadence::company, "2025-06-02T09:00:00.000Z", "2025-06-02T10:00:00.000Z 2025-06-02 #1"},
      // The last hour before a 23-hour day: 24 hours later is already Monday.
      {"Saturday 23:30 before spring-forward gives Sunday's first window", rules("Europe/Stockholm"),
       AreaCadence::company, "2025-03-29T22:30:00.000Z", "2025-03-30T07:00:00.000Z 2025-03-30 #0"},
      {"same with quiet hours ending on the short Sunday",
       rules("Europe/Stockholm", {"06:00", "09:00"}, QuietHours{"20:00", "07:00"}), AreaCadence::company,
       "2025-03-29T22:30:00.000Z", "2025-03-30T07:00:00.000Z 2025-03-30 #1"},
      {"New York's short Sunday", rules("America/New_York"), AreaCadence::company, "2025-03-09T04:30:00.000Z",
       "2025-03-09T13:00:00.000Z 2025-03-09 #0"},
      {"a window in Lord Howe's half-hour gap shifts by the gap", rules("Australia/Lord_Howe", {"02:15", "09:00"}),
       AreaCadence::company, "2025-10-04T14:00:00.000Z", "2025-10-04T15:45:00.000Z 2025-10-05 #0"},
      {"a window in the repeated hour is delivered once, at its second reading",
       rules("Europe/Stockholm", {"02:30", "09:00"}), AreaCadence::company, "2025-10-26T00:00:00.000Z",
       "2025-10-26T01:30:00.000Z 2025-10-26 #0"},
      {"…and the next one is the 09:00 of that day", rules("Europe/Stockholm", {"02:30", "09:00"}),
       AreaCadence::company, "2025-10-26T01:30:00.000Z", "2025-10-26T08:00:00.000Z 2025-10-26 #1"},
      {"the date Apia skipped has no windows", rules("Pacific/Apia"), AreaCadence::company,
       "2011-12-30T02:30:00.000Z", "2011-12-30T19:00:00.000Z 2011-12-31 #0"},
      {"quiet hours covering every window yield after a week", rules("UTC", {"09:00", "13:00"}, QuietHours{"08:00", "14:00"}),
       AreaCadence::company, "2025-06-02T10:00:00.000Z", "2025-06-02T13:00:00.000Z 2025-06-02 #1"},
      {"Kathmandu", rules("Asia/Kathmandu"), AreaCadence::company, "2025-06-30T10:45:00.000Z",
       "2025-07-01T03:15:00.000Z 2025-07-01 #0"},
  };
  // In the row whose quiet hours cover both windows, the expected result is 13:00Z, the plain next
  // window even though it is quiet, and not a refusal. On failure, c.why names the row.
  for (const Case& c : cases)
    EXPECT_EQ(show(nextDelivery(at(c.from), c.rules, defaultHost(), c.cadence)), c.expected) << c.why;
}

// Both an empty window list and one whose entries all fail to parse give the same sentence,
// whether the cadence is the default or daily. An unknown zone is refused with its name.
TEST(NextDelivery, RefusalsAreSentences) {
  EXPECT_EQ(show(nextDelivery(0, rules("UTC", {}), defaultHost())),
            "error: A company must have at least one delivery window.");
  EXPECT_EQ(show(nextDelivery(0, rules("UTC", {"25:00", "nine"}), defaultHost())),
            "error: A company must have at least one delivery window.");
  EXPECT_EQ(show(nextDelivery(0, rules("UTC", {"x"}), defaultHost(), AreaCadence::daily)),
            "error: A company must have at least one delivery window.");
  EXPECT_EQ(show(nextDelivery(0, rules("Europe/Nowhere"), defaultHost())),
            "error: Unknown time zone: Europe/Nowhere");
}

// The start of quiet hours counts as inside and the end does not. This holds for the night span
// that wraps past midnight as well as for lunch. A missing QuietHours is never inside.
TEST(QuietHours, InsideAndEnd) {
  Zone stockholm{defaultHost(), "Europe/Stockholm"};
  const QuietHours night{"20:00", "07:00"};
  const QuietHours lunch{"12:00", "14:00"};
  struct Case { const QuietHours* quiet; const char* t; bool inside; };
  const Case cases[] = {
      {&night, "2025-06-02T17:59:59.999Z", false},  // 19:59 local
      {&night, "2025-06-02T18:00:00.000Z", true},   // 20:00
      {&night, "2025-06-02T04:59:00.000Z", true},   // 06:59
      {&night, "2025-06-02T05:00:00.000Z", false},  // 07:00
      {&lunch, "2025-06-02T10:00:00.000Z", true},   // 12:00
      {&lunch, "2025-06-02T12:00:00.000Z", false},  // 14:00
      {nullptr, "2025-06-02T10:00:00.000Z", false},
  };
  for (const Case& c : cases) {
    // Turns the table's pointer into the optional that inQuietHours takes, with nullptr becoming
    // std::nullopt.
    std::optional<QuietHours> quiet = c.quiet ? std::optional<QuietHours>(*c.quiet) : std::nullopt;
    EXPECT_EQ(*inQuietHours(at(c.t), quiet, stockholm), c.inside) << c.t;
  }

  // From the last hour before the 23-hour Sunday the end is Sunday 07:00.
  EXPECT_EQ(formatInstant(*quietHoursEnd(at("2025-03-29T22:30:00.000Z"), night, stockholm)),
            "2025-03-30T05:00:00.000Z");
  // 19:00Z is 21:00 local, after the 20:00 start, so the end is 07:00 on the next local day, which
  // is 05:00Z.
  EXPECT_EQ(formatInstant(*quietHoursEnd(at("2025-06-02T19:00:00.000Z"), night, stockholm)),
            "2025-06-03T05:00:00.000Z");
  // Exactly at the end is the end.
  EXPECT_EQ(formatInstant(*quietHoursEnd(at("2025-06-02T05:00:00.000Z"), night, stockholm)),
            "2025-06-02T05:00:00.000Z");
  // Through quietHoursEnd a malformed end is refused with the offending text. nextDelivery instead
  // treats malformed quiet hours as off.
  auto bad = quietHoursEnd(0, QuietHours{"20:00", "7"}, stockholm);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "Bad window: 7");
}

// 08:00Z on Friday is 10:00 local, past 09:00, so the beats start at Friday's 13:00 (#1) and run
// on through Saturday into Sunday, six in all.
TEST(DeliveryBeats, SixBeatsAMinuteApartOrMore) {
  // Friday 2025-06-06 10:00 in Stockholm.
  auto beats = deliveryBeats(at("2025-06-06T08:00:00.000Z"), rules("Europe/Stockholm"), defaultHost(),
                             AreaCadence::company);
  ASSERT_TRUE(beats);
  std::vector<std::string> shown;
  for (const Delivery& d : *beats) shown.push_back(show(d));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "2025-06-06T11:00:00.000Z 2025-06-06 #1", "2025-06-06T14:30:00.000Z 2025-06-06 #2",
                       "2025-06-07T07:00:00.000Z 2025-06-07 #0", "2025-06-07T11:00:00.000Z 2025-06-07 #1",
                       "2025-06-07T14:30:00.000Z 2025-06-07 #2", "2025-06-08T07:00:00.000Z 2025-06-08 #0"}));
}

// With the fifth argument true the result is now, whatever the chosen instant. With it false and
// nothing chosen, the next delivery is 16:30, because 13:00 lies in the 12:00–14:00 quiet hours. A
// chosen 09:00, outside quiet hours, is kept as given.
TEST(NewItemDeliverAt, ImmediateChosenOrNext) {
  DeliveryRules r = rules("UTC", {"09:00", "13:00", "16:30"}, QuietHours{"12:00", "14:00"});
  std::int64_t now = at("2025-06-02T10:00:00.000Z");
  const Host& host = defaultHost();
  EXPECT_EQ(*newItemDeliverAt(now, r, host, AreaCadence::company, true, at("2025-06-02T16:30:00.000Z")), now);
  EXPECT_EQ(formatInstant(*newItemDeliverAt(now, r, host, AreaCadence::company, false, std::nullopt)),
            "2025-06-02T16:30:00.000Z");
  EXPECT_EQ(formatInstant(*newItemDeliverAt(now, r, host, AreaCadence::company, false,
                                            at("2025-06-03T09:00:00.000Z"))),
            "2025-06-03T09:00:00.000Z");
  // A chosen beat in quiet hours moves to the next window outside them.
  EXPECT_EQ(formatInstant(*newItemDeliverAt(now, r, host, AreaCadence::company, false,
                                            at("2025-06-03T13:00:00.000Z"))),
            "2025-06-03T16:30:00.000Z");
}
