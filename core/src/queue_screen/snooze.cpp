/*
 * Works out the snooze times offered from a given instant: an hour later, today at 15:00, tomorrow
 * at 09:00 and the next Monday at 09:00 in the zone's local time. It drops any time not after that
 * instant, any after the deadline and any repeated time, then sorts the rest by time. An error
 * from converting local dates and times is returned as it is.
 */
#include "veltrin/queue_screen/snooze.hpp"

#include <algorithm>

#include "veltrin/instant.hpp"

namespace veltrin {

namespace {
constexpr std::int64_t kHourMs = 3'600'000;
// Minutes after local midnight: 15 * 60 is 15:00, and 9 * 60 below is 09:00.
constexpr int kAfternoon = 15 * 60;
constexpr int kMorning = 9 * 60;
constexpr int kMonday = 1;
}  // namespace

Timed<std::vector<SnoozeCandidate>> snoozeCandidates(std::int64_t now, std::optional<std::int64_t> deadline, Zone tz) {
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  // With today's weekday numbered 3, (1 − 3 + 7) % 7 = 5 days to Monday; on a Monday the result is
  // 0 and becomes 7, so the Monday choice is always a week or less ahead and never today.
  int daysToMonday = (kMonday - weekday(*today) + 7) % 7;
  if (daysToMonday == 0) daysToMonday = 7;
  auto afternoon = localMinutesToInstant(*today, kAfternoon, tz);
  if (!afternoon) return std::unexpected(afternoon.error());
  auto tomorrow = localMinutesToInstant(addDays(*today, 1), kMorning, tz);
  if (!tomorrow) return std::unexpected(tomorrow.error());
  auto monday = localMinutesToInstant(addDays(*today, daysToMonday), kMorning, tz);
  if (!monday) return std::unexpected(monday.error());

  std::vector<SnoozeCandidate> all = {{SnoozeChoice::in_one_hour, now + kHourMs},
                                      {SnoozeChoice::this_afternoon, *afternoon},
                                      {SnoozeChoice::tomorrow_morning, *tomorrow},
                                      {SnoozeChoice::monday_morning, *monday}};
  std::vector<SnoozeCandidate> kept;
  for (const SnoozeCandidate& c : all) {
    // A time equal to now is dropped, but a time exactly at the deadline is kept.
    if (c.at <= now || (deadline && c.at > *deadline)) continue;
    // When two choices fall on one instant, the earlier one in the list wins.
    if (std::ranges::any_of(kept, [&](const SnoozeCandidate& k) { return k.at == c.at; })) continue;
    kept.push_back(c);
  }
  // The sort is needed: at 14:30, an hour later is 15:30, which falls after this afternoon's
  // 15:00.
  std::ranges::stable_sort(kept, {}, &SnoozeCandidate::at);
  return kept;
}

}  // namespace veltrin
