// Deadlines: only a chosen date counts; dates land at 17:00 company time,
// counted in company-local calendar days.
#include <gtest/gtest.h>

#include "queue/item_builder.hpp"
#include "veltrin/queue/due_dates.hpp"

using namespace veltrin;
using namespace queue_test;

namespace {

std::int64_t at(std::string_view iso) { return *parseInstant(iso); }
// Pairs the host with a zone name. An unknown name like "Nowhere/Else" makes the date functions
// return empty.
Zone zone(std::string_view name) { return Zone{defaultHost(), name}; }

}  // namespace

// By the cases, a request counts 3 working days and a question 1. An FYI counts 7: Monday to
// Wednesday of the next week. A decision counts 3. Each deadline lands at 17:00 local time.
// Tehran: 20:00Z at +3:30 is Sunday 23:30. The due time of 12:30Z at +4:30 is Monday 17:00.
TEST(DueDates, InferredAndWorkingDays) {
  struct Case { ItemType type; const char* zone; const char* from; const char* expected; const char* why; };
  const Case cases[] = {
      {ItemType::request, "Europe/Stockholm", "2025-06-06T07:00:00.000Z", "2025-06-11T15:00:00.000Z",
       "Friday morning request: Wednesday 17:00"},
      {ItemType::question, "Europe/Stockholm", "2025-06-07T10:00:00.000Z", "2025-06-09T15:00:00.000Z",
       "Saturday question: Monday 17:00"},
      {ItemType::fyi, "Europe/Stockholm", "2025-06-02T07:00:00.000Z", "2025-06-11T15:00:00.000Z",
       "Monday FYI: Wednesday of the following week"},
      {ItemType::decision, "America/New_York", "2025-11-01T12:00:00.000Z", "2025-11-05T22:00:00.000Z",
       "across fall-back: Wednesday 17:00 EST"},
      // Sunday 23:30 before Tehran's 23-hour Monday: a 24-hour step would land
      // on Tuesday and count it.
      {ItemType::question, "Asia/Tehran", "2021-03-21T20:00:00.000Z", "2021-03-22T12:30:00.000Z",
       "last hour before a 23-hour weekday"},
  };
  for (const Case& c : cases) {
    auto due = inferDueAt(c.type, at(c.from), zone(c.zone));
    ASSERT_TRUE(due) << c.why;
    EXPECT_EQ(formatInstant(*due), c.expected) << c.why;
  }
  // Zero working days from Wednesday 10:00 UTC gives the same day at 17:00, not the day before or
  // after.
  EXPECT_EQ(formatInstant(*addWorkingDays(at("2025-06-04T10:00:00.000Z"), 0, zone("UTC"))), "2025-06-04T17:00:00.000Z");
  EXPECT_FALSE(addWorkingDays(0, 1, zone("Nowhere/Else")));
}

// chosenDueAt returns a nested optional: the outer one is empty on failure, the inner one empty
// when no date is chosen. These choices count calendar days, so "week" runs from Monday 10-20 to
// Monday 10-27. That lands at 16:00Z because Stockholm is at +1 after fall-back.
TEST(DueDates, TheBoxChoicesLandAt17EveryDay) {
  struct Case { DueChoice choice; const char* zone; const char* now; const char* expected; const char* why; };
  const Case cases[] = {
      {DueChoice::today, "Europe/Stockholm", "2025-06-02T07:00:00.000Z", "2025-06-02T15:00:00.000Z", "today"},
      {DueChoice::tomorrow, "Europe/Stockholm", "2025-06-02T07:00:00.000Z", "2025-06-03T15:00:00.000Z", "tomorrow"},
      {DueChoice::week, "Europe/Stockholm", "2025-10-20T07:00:00.000Z", "2025-10-27T16:00:00.000Z",
       "a week, across fall-back"},
      {DueChoice::tomorrow, "Europe/Stockholm", "2025-03-29T22:30:00.000Z", "2025-03-30T15:00:00.000Z",
       "from Saturday 23:30 before the 23-hour Sunday: Sunday"},
      // The offset changes between 17:00 and the next morning: reading 17:00 as
      // UTC and correcting once would give 16:30 and 16:00.
      {DueChoice::today, "Australia/Lord_Howe", "2025-10-04T01:00:00.000Z", "2025-10-04T06:30:00.000Z",
       "Lord Howe, the day before its half-hour jump"},
      {DueChoice::today, "Pacific/Apia", "2020-09-25T22:00:00.000Z", "2020-09-26T04:00:00.000Z",
       "Apia, the day before its jump"},
      {DueChoice::tomorrow, "Asia/Kathmandu", "2025-06-30T18:14:00.000Z", "2025-07-01T11:15:00.000Z",
       "Kathmandu 23:59"},
  };
  // Lord Howe is at +10:30 on the 4th, so 17:00 local is 06:30Z. Apia 22:00Z at +13 is Saturday
  // 11:00, and 17:00 is 04:00Z. Kathmandu 18:14Z at +5:45 is 23:59, and tomorrow's 17:00 is
  // 11:15Z.
  for (const Case& c : cases) {
    auto due = chosenDueAt(c.choice, at(c.now), zone(c.zone));
    ASSERT_TRUE(due && *due) << c.why;
    EXPECT_EQ(formatInstant(**due), c.expected) << c.why;
    // Reading each result back in the same zone must give 1020 minutes (17:00), whatever the
    // offset on that day.
    auto shown = localMinutes(**due, zone(c.zone));
    EXPECT_EQ(*shown, 17 * 60) << c.why;
  }
  // auto_ gives a successful answer with no date, not a failure.
  EXPECT_EQ(*chosenDueAt(DueChoice::auto_, 0, zone("UTC")), std::nullopt);
}

TEST(DueDates, OnlyAChosenParsableDateIsADeadline) {
  // dueTonight is 23:30 in Stockholm, 30 minutes after now and still on the same local day.
  std::int64_t now = at("2025-06-02T21:00:00.000Z");  // 23:00 in Stockholm
  Zone stockholm = zone("Europe/Stockholm");
  Item dueTonight = item("i_a", [](Item& i) { i.dueAt = "2025-06-02T21:30:00.000Z"; });  // 23:30
  Item inferred = item("i_b", [](Item& i) {
    i.dueAt = "2025-06-01T00:00:00.000Z";
    i.dueIsInferred = true;
  });
  Item noDate = item("i_c", [](Item& i) { i.dueAt = std::nullopt; });
  Item garbage = item("i_d", [](Item& i) { i.dueAt = "next week"; });

  EXPECT_TRUE(*isDueToday(dueTonight, now, stockholm));
  EXPECT_FALSE(isOverdue(dueTonight, now));
  // Overdue begins only once now passes the due instant. 21:31Z is a minute late.
  EXPECT_TRUE(isOverdue(dueTonight, at("2025-06-02T21:31:00.000Z")));
  // 22:00Z is 00:00 in Stockholm, already the next local day.
  EXPECT_FALSE(*isDueToday(dueTonight, at("2025-06-02T22:00:00.000Z"), stockholm));  // past midnight
  // An inferred date, no date, and an unparsable string are all treated as no deadline. They are
  // never overdue or due today, and never late. They sort after any dated item and equal to each
  // other.
  for (const Item* none : {&inferred, &noDate, &garbage}) {
    EXPECT_EQ(actualDueAt(*none), std::nullopt) << none->id;
    EXPECT_FALSE(isOverdue(*none, now)) << none->id;
    EXPECT_FALSE(*isDueToday(*none, now, stockholm)) << none->id;
    EXPECT_EQ(daysLate(*none, now + 100 * kDayMs), 0) << none->id;
    EXPECT_EQ(compareActualDue(dueTonight, *none), -1) << none->id;
    EXPECT_EQ(compareActualDue(*none, dueTonight), 1) << none->id;
    EXPECT_EQ(compareActualDue(*none, noDate), 0) << none->id;
  }

  // The company's calendar day across a clock change: 00:30 and 23:30 on the
  // 23-hour Sunday are the same day.
  Item sundayNight = item("i_e", [](Item& i) { i.dueAt = "2025-03-30T21:30:00.000Z"; });
  // The due time of 21:30Z is Sunday 23:30 CEST. The now value of 23:30Z on Saturday is already
  // Sunday 00:30 CET, so both fall on the same local day. 22:59Z is still Saturday 23:59.
  EXPECT_TRUE(*isDueToday(sundayNight, at("2025-03-29T23:30:00.000Z"), stockholm));
  EXPECT_FALSE(*isDueToday(sundayNight, at("2025-03-29T22:59:00.000Z"), stockholm));

  // daysLate counts whole 24-hour spans past the due instant. One ms before a full day gives 0,
  // exactly a day gives 1, and three days plus 5 ms gives 3.
  std::int64_t due = at("2025-06-02T21:30:00.000Z");
  EXPECT_EQ(daysLate(dueTonight, due - 1), 0);
  EXPECT_EQ(daysLate(dueTonight, due + kDayMs - 1), 0);
  EXPECT_EQ(daysLate(dueTonight, due + kDayMs), 1);
  EXPECT_EQ(daysLate(dueTonight, due + 3 * kDayMs + 5), 3);
}

// The year is left out when it matches now's year (2025) and shown otherwise. An unsupported
// language like "ja" falls back to the English form. An empty string, a word, or an impossible
// date like Feb 30 gives no date.
TEST(DueDates, OutlookDatesInTheReadersLanguageInUtc) {
  std::int64_t now = at("2025-06-02T10:00:00.000Z");
  struct Case { const char* value; const char* locale; std::optional<std::string> expected; };
  const Case cases[] = {
      {"2025-03-05", "en", "Mar 5"},
      {"2025-03-05", "en-US", "Mar 5"},
      {"2024-03-05", "en", "Mar 5, 2024"},
      {"2025-03-05", "de", "5. März"},
      {"2024-09-05", "de-DE", "5. Sept. 2024"},
      {"2025-02-05", "fr", "5 févr."},
      {"2025-12-24", "sv", "24 dec."},
      {"2025-10-01", "pl", "1 paź"},
      {"2025-03-31", "nl", "31 mrt"},
      {"2025-08-15", "it", "15 ago"},
      {"2026-01-02", "es", "2 ene 2026"},
      {"2025-03-05", "ja", "Mar 5"},
      // A stored instant is read as its UTC day, whatever the reader's zone.
      {"2025-03-05T23:30:00.000Z", "en", "Mar 5"},
      {"", "en", std::nullopt},
      {"soon", "en", std::nullopt},
      {"2025-02-30", "en", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(outlookDueDate(c.value, c.locale, now), c.expected) << c.value << " " << c.locale;
}
