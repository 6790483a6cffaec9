// The snooze sheet's return times around a deadline.
#include <gtest/gtest.h>

#include "veltrin/host.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue_screen/snooze.hpp"

using namespace veltrin;

namespace {

// Stockholm wall time on a date in March 2025 (UTC+1).
std::int64_t local(std::string_view date, int hour, int minute = 0) {
  return *parseInstant(std::string(date) + "T00:00:00+01:00") + (hour * 60 + minute) * 60'000LL;
}

std::vector<std::pair<SnoozeChoice, std::int64_t>> offered(std::int64_t now, std::optional<std::int64_t> deadline) {
  auto got = snoozeCandidates(now, deadline, Zone{defaultHost(), "Europe/Stockholm"});
  EXPECT_TRUE(got) << got.error();
  std::vector<std::pair<SnoozeChoice, std::int64_t>> out;
  for (const auto& c : *got) out.emplace_back(c.choice, c.at);
  return out;
}

using S = SnoozeChoice;
using Offer = std::vector<std::pair<SnoozeChoice, std::int64_t>>;

TEST(SnoozeCandidates, StayBeforeTheDeadlineEarliestFirst) {
  const std::string_view friday = "2025-03-14";
  std::int64_t now = local(friday, 14, 30);
  EXPECT_EQ(offered(now, local(friday, 16)), (Offer{{S::this_afternoon, local(friday, 15)}, {S::in_one_hour, local(friday, 15, 30)}}));
  // A choice exactly at the deadline is allowed.
  EXPECT_EQ(offered(now, local(friday, 15)), (Offer{{S::this_afternoon, local(friday, 15)}}));
  EXPECT_EQ(offered(now, local(friday, 14, 45)), Offer{});
  // No deadline: all four; from a Friday, Monday is three days on.
  EXPECT_EQ(offered(now, std::nullopt),
            (Offer{{S::this_afternoon, local(friday, 15)}, {S::in_one_hour, local(friday, 15, 30)},
                   {S::tomorrow_morning, local("2025-03-15", 9)}, {S::monday_morning, local("2025-03-17", 9)}}));
}

TEST(SnoozeCandidates, EqualInstantsShowOnceAndMondayMeansNextWeekOnAMonday) {
  const std::string_view monday = "2025-03-10";
  EXPECT_EQ(offered(local(monday, 14), std::nullopt),
            (Offer{{S::in_one_hour, local(monday, 15)}, {S::tomorrow_morning, local("2025-03-11", 9)},
                   {S::monday_morning, local("2025-03-17", 9)}}));
  // After 15:00 "This afternoon" has passed.
  EXPECT_EQ(offered(local(monday, 16), std::nullopt).front().first, S::in_one_hour);
  EXPECT_EQ(offered(local(monday, 16), std::nullopt).size(), 3u);
}

}  // namespace
