// Company-local arithmetic across the nights on which clocks jump, in zones
// east and west of UTC, with half-hour and quarter-hour offsets and shifts.
#include <gtest/gtest.h>

#include "veltrin/time/windows.hpp"
#include "veltrin/time/zone.hpp"

using namespace veltrin;

namespace {

// Both helpers dereference the parse result without a check, so every date and instant string must
// be well formed.
std::int64_t at(std::string_view iso) { return *parseInstant(iso); }
CivilDate day(std::string_view ymd) { return *parseDate(ymd); }
// An unknown name is not refused when the Zone is built here. The later query reports it, as the
// Mars/Olympus case shows.
Zone zone(std::string_view name) { return Zone{defaultHost(), name}; }

}  // namespace

// Stockholm's spring-forward skips 02:00–03:00, so 02:30 reads as 03:30 summer time, which is
// 01:30Z. In New York on 2 November, 01:30 occurs twice, and the second reading, at standard time
// UTC−5, gives 06:30Z.
TEST(LocalTimeToInstant, WallTimesOnEveryKindOfNight) {
  struct Case {
    const char* zone;
    const char* date;
    const char* hhmm;
    const char* expected;
    const char* why;
  };
  const Case cases[] = {
      {"Europe/Stockholm", "2025-03-30", "09:00", "2025-03-30T07:00:00.000Z", "spring-forward Sunday"},
      {"Europe/Stockholm", "2025-10-26", "09:00", "2025-10-26T08:00:00.000Z", "fall-back Sunday"},
      {"Europe/Stockholm", "2025-03-30", "02:30", "2025-03-30T01:30:00.000Z", "skipped: 03:30 summer time"},
      {"Europe/Stockholm", "2025-10-26", "02:30", "2025-10-26T01:30:00.000Z", "repeated: second, standard"},
      {"Europe/Stockholm", "2025-03-30", "01:59", "2025-03-30T00:59:00.000Z", "just before the gap"},
      {"America/New_York", "2025-03-09", "02:30", "2025-03-09T07:30:00.000Z", "skipped: 03:30 daylight time"},
      {"America/New_York", "2025-11-02", "01:30", "2025-11-02T06:30:00.000Z", "repeated: second, standard"},
      {"America/New_York", "2025-03-09", "01:59", "2025-03-09T06:59:00.000Z", "just before the gap"},
      {"America/New_York", "2025-03-09", "03:00", "2025-03-09T07:00:00.000Z", "the gap's end"},
      {"America/New_York", "2025-11-02", "02:00", "2025-11-02T07:00:00.000Z", "after the repeat"},
      {"Australia/Lord_Howe", "2025-10-05", "02:15", "2025-10-04T15:45:00.000Z", "half-hour gap: 02:45"},
      {"Australia/Lord_Howe", "2025-04-06", "01:45", "2025-04-05T15:15:00.000Z", "half-hour repeat: second"},
      {"Australia/Lord_Howe", "2025-04-06", "17:00", "2025-04-06T06:30:00.000Z", "+10:30 after the change"},
      {"Asia/Kathmandu", "2025-06-30", "09:00", "2025-06-30T03:15:00.000Z", "quarter-hour offset"},
      {"Pacific/Apia", "2020-09-27", "03:30", "2020-09-26T14:30:00.000Z", "skipped: 04:30 at +14"},
      {"Pacific/Apia", "2021-04-04", "03:30", "2021-04-03T14:30:00.000Z", "repeated: second, at +13"},
      {"Pacific/Apia", "2011-12-30", "09:00", "2011-12-30T19:00:00.000Z", "skipped day: the next day's 09:00"},
      {"UTC", "2024-02-29", "17:00", "2024-02-29T17:00:00.000Z", "leap day"},
  };
  // ASSERT stops at the first refused row and prints its error, before formatInstant would
  // dereference a failed result.
  for (const Case& c : cases) {
    auto got = localTimeToInstant(day(c.date), c.hhmm, zone(c.zone));
    ASSERT_TRUE(got) << c.zone << " " << c.why << ": " << got.error();
    EXPECT_EQ(formatInstant(*got), c.expected) << c.zone << " " << c.date << " " << c.hhmm << ": " << c.why;
  }
}

// Whatever the zone, a wall time that occurs gives its latest reading and a
// skipped one the wall time shifted forward by the gap. Checked against a brute
// search over every quarter hour of every transition night of two years.
TEST(LocalTimeToInstant, LatestReadingOrShiftedByTheGapInEveryZone) {
  constexpr std::int64_t kQuarter = 15 * 60'000;
  for (const char* name : {"Europe/Stockholm", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia"}) {
    Zone tz = zone(name);
    int nights = 0;
    // A night counts as a transition when the offset one day before its midnight differs from the
    // offset two days after. This brackets the change whatever hour it falls on.
    for (CivilDate d = day("2020-01-01"); d < day("2022-01-01"); d = addDays(d, 1)) {
      // The local midnight as a day count in milliseconds, on the same scale as an instant plus
      // its offset, so wall readings compare with it directly.
      std::int64_t midnight = daysFromCivil(d) * kDayMs;
      std::int64_t before = *zoneOffsetMs(midnight - kDayMs, tz);
      std::int64_t after = *zoneOffsetMs(midnight + 2 * kDayMs, tz);
      if (before == after) continue;
      ++nights;
      for (int minutes = 0; minutes < 24 * 60; minutes += 15) {
        std::int64_t wall = midnight + minutes * 60'000LL;
        std::optional<std::int64_t> latest;
        // Brute search over quarter-hour instants up to 15 hours either side, which is wide enough
        // for offsets up to +14, for those whose UTC plus offset equals the wall time. The last
        // match is the latest reading. Quarter-hour steps suffice because these four zones'
        // offsets are whole quarter hours.
        for (std::int64_t t = wall - 15 * 3'600'000LL; t <= wall + 15 * 3'600'000LL; t += kQuarter)
          if (t + *zoneOffsetMs(t, tz) == wall) latest = t;
        std::int64_t got = *localMinutesToInstant(d, minutes, tz);
        std::string where = std::string(name) + " " + formatDate(d) + " +" + std::to_string(minutes);
        if (latest) {
          EXPECT_EQ(got, *latest) << where;
        } else {
          // No instant reads this wall time, so it was skipped. The result must read as the wall
          // time moved forward by the change, after minus before. For example, Stockholm's 02:30
          // plus one hour reads as 03:30.
          EXPECT_EQ(got + *zoneOffsetMs(got, tz), wall + (after - before)) << where;
        }
      }
    }
    // Guards against a zone that found no transition nights and so checked nothing.
    EXPECT_GE(nights, 2) << name;
  }
}

TEST(LocalTimeToInstant, MalformedWindowIsRefusedWithIt) {
  // Each input is refused with its exact text after "Bad window: ", the empty string included.
  // Hours need two digits, and 24:00 and minute 60 are out of range.
  for (const char* bad : {"2:30", "24:00", "12:60", "", "12:3a", "12-30", " 9:00"}) {
    auto got = localTimeToInstant(day("2025-01-01"), bad, zone("UTC"));
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error(), std::string("Bad window: ") + bad);
  }
  auto unknown = localTimeToInstant(day("2025-01-01"), "09:00", zone("Mars/Olympus"));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Unknown time zone: Mars/Olympus");
}

TEST(ZoneOffset, IsTheOffsetOfTheWholeSecond) {
  struct Case { const char* zone; const char* at; std::int64_t offset; const char* date; int minutes; };
  const Case cases[] = {
      {"Europe/Stockholm", "2025-03-30T00:59:59.999Z", 3'600'000, "2025-03-30", 1 * 60 + 59},
      {"Europe/Stockholm", "2025-03-30T01:00:00.000Z", 7'200'000, "2025-03-30", 3 * 60},
      {"America/New_York", "2025-03-09T06:59:59.999Z", -18'000'000, "2025-03-09", 1 * 60 + 59},
      {"America/New_York", "2025-01-01T04:59:59.999Z", -18'000'000, "2024-12-31", 23 * 60 + 59},
      {"Australia/Lord_Howe", "2025-10-04T15:29:59.500Z", 37'800'000, "2025-10-05", 1 * 60 + 59},
      {"Asia/Kathmandu", "2025-06-30T18:14:59.001Z", 20'700'000, "2025-06-30", 23 * 60 + 59},
      {"Pacific/Apia", "2025-06-30T10:59:59.999Z", 46'800'000, "2025-06-30", 23 * 60 + 59},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(*zoneOffsetMs(at(c.at), zone(c.zone)), c.offset) << c.zone << " " << c.at;
    EXPECT_EQ(formatDate(*localDate(at(c.at), zone(c.zone))), c.date) << c.zone << " " << c.at;
    EXPECT_EQ(*localMinutes(at(c.at), zone(c.zone)), c.minutes) << c.zone << " " << c.at;
  }
}

// Stockholm's 30 March starts at 00:00 CET, 23:00Z the day before, while 31 March starts at 00:00
// CEST, 22:00Z. Lord Howe's 5 October starts at 00:00 at +10:30, which is 13:30Z on the 4th.
TEST(StartOfLocalDay, FirstInstantEvenWhenMidnightIsSkippedOrRepeated) {
  struct Case { const char* zone; const char* date; const char* expected; };
  const Case cases[] = {
      {"Europe/Stockholm", "2025-03-30", "2025-03-29T23:00:00.000Z"},
      {"Europe/Stockholm", "2025-03-31", "2025-03-30T22:00:00.000Z"},
      // Santiago jumps from 00:00 to 01:00: the day begins at 01:00.
      {"America/Santiago", "2024-09-08", "2024-09-08T04:00:00.000Z"},
      // …and goes back from 00:00 to 23:00: the repeat belongs to the day before.
      {"America/Santiago", "2024-04-07", "2024-04-07T04:00:00.000Z"},
      {"Australia/Lord_Howe", "2025-10-05", "2025-10-04T13:30:00.000Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatInstant(*startOfLocalDay(day(c.date), zone(c.zone))), c.expected) << c.zone << " " << c.date;
}

// parseWindow returns minutes after midnight, so 16:30 is 16*60+30 = 990. It accepts only
// two-digit HH:MM with nothing around it.
TEST(Windows, ParseWindowAndCadences) {
  EXPECT_EQ(parseWindow("00:00"), 0);
  EXPECT_EQ(parseWindow("16:30"), 990);
  EXPECT_EQ(parseWindow("23:59"), 1439);
  for (const char* bad : {"24:00", "9:00", "09:0", "09:60", "0900", "09:00 ", "ab:cd"})
    EXPECT_EQ(parseWindow(bad), std::nullopt) << bad;

  // The unparseable entry at position 1 shows which cadences skip it and which keep positions.
  std::vector<std::string> company{"13:00", "bad", "09:00", "16:30"};
  // The hourly cadence ignores the company list: it has eleven windows, 08:00 to 18:00, with
  // indexes 100 to 110.
  auto hourly = cadenceWindows(AreaCadence::hourly, company);
  ASSERT_EQ(hourly.size(), 11u);
  EXPECT_EQ(hourly.front(), (Window{"08:00", 100}));
  EXPECT_EQ(hourly.back(), (Window{"18:00", 110}));
  // Daily picks the earliest valid window, 09:00, and keeps its position in the company list, 2,
  // not its rank in time.
  EXPECT_EQ(cadenceWindows(AreaCadence::daily, company), (std::vector<Window>{{"09:00", 2}}));
  EXPECT_EQ(cadenceWindows(AreaCadence::daily, std::vector<std::string>{"13:00", "09:00"}),
            (std::vector<Window>{{"09:00", 1}}));
  EXPECT_TRUE(cadenceWindows(AreaCadence::daily, std::vector<std::string>{"x"}).empty());
  // The company cadence keeps all four entries in their given order, the bad one included, so
  // element 2 is 09:00 with index 2.
  EXPECT_EQ(cadenceWindows(AreaCadence::company, company).size(), 4u);
  EXPECT_EQ(cadenceWindows(AreaCadence::company, company)[2], (Window{"09:00", 2}));
  // "weekly" maps to the company cadence.
  EXPECT_EQ(cadenceFromName("weekly"), AreaCadence::company);
  EXPECT_EQ(cadenceFromName("daily"), AreaCadence::daily);
}
