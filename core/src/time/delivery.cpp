/*
 * Schedules batched deliveries. nextWindowAfter turns the HH:MM windows into instants in the
 * company's zone and takes the first one strictly after a moment. inQuietHours and quietHoursEnd
 * test for quiet hours and find their end, and nextDelivery alternates the two until a window
 * falls outside quiet hours. deliveryBeats and newItemDeliverAt are built on nextDelivery. Each
 * zone failure is returned to the caller unchanged.
 */
#include "veltrin/time/delivery.hpp"

#include <algorithm>

namespace veltrin {

namespace {

constexpr int kDatesAhead = 8;      // the local date of the instant and seven more
constexpr int kQuietRetries = 16;   // enough to step past quiet hours on every day of a week
constexpr std::int64_t kBeatGapMs = 60'000;

struct TimedWindow {
  int minutes;
  int index;
};

}  // namespace

DeliveryRules deliveryRulesOf(const domain::CompanySettings& settings) {
  DeliveryRules rules{settings.batchWindows, settings.timezone, std::nullopt};
  if (const QuietHours* quiet = settings.quietHours.get()) rules.quietHours = *quiet;
  return rules;
}

Timed<bool> inQuietHours(std::int64_t t, const std::optional<QuietHours>& quiet, Zone tz) {
  if (!quiet) return false;
  auto start = parseWindow(quiet->start);
  auto end = parseWindow(quiet->end);
  // Unreadable or equal bounds mean no quiet hours at all, not a whole quiet day.
  if (!start || !end || *start == *end) return false;
  auto minutes = localMinutes(t, tz);
  if (!minutes) return std::unexpected(minutes.error());
  if (*start < *end) return *minutes >= *start && *minutes < *end;
  // Bounds that wrap midnight: with 22:00–07:00, minute 1400 (23:20) and minute 300 (05:00) are
  // quiet and minute 600 (10:00) is not; the end minute itself is never quiet.
  return *minutes >= *start || *minutes < *end;
}

Timed<std::int64_t> quietHoursEnd(std::int64_t t, const QuietHours& quiet, Zone tz) {
  auto today = localDate(t, tz);
  if (!today) return std::unexpected(today.error());
  // Takes the end on today, tomorrow or the day after, whichever first falls at or after t; a
  // moment at 23:20 inside 22:00–07:00 quiet hours gets the next morning's 07:00.
  for (int offset = 0; offset <= 2; ++offset) {
    auto end = localTimeToInstant(addDays(*today, offset), quiet.end, tz);
    if (!end) return std::unexpected(end.error());
    if (*end >= t) return *end;
  }
  return t;
}

Timed<Delivery> nextWindowAfter(std::int64_t t, std::span<const Window> windows, Zone tz) {
  std::vector<TimedWindow> sorted;
  for (const Window& w : windows)
    if (auto minutes = parseWindow(w.hhmm)) sorted.push_back({*minutes, w.index});
  if (sorted.empty()) return std::unexpected(std::string("A company must have at least one delivery window."));
  // A stable sort keeps windows that share a minute in their given order, so the one listed first
  // wins.
  std::ranges::stable_sort(sorted, {}, &TimedWindow::minutes);

  auto today = localDate(t, tz);
  if (!today) return std::unexpected(today.error());
  for (int offset = 0; offset < kDatesAhead; ++offset) {
    CivilDate date = addDays(*today, offset);
    for (const TimedWindow& w : sorted) {
      auto at = localMinutesToInstant(date, w.minutes, tz);
      if (!at) return std::unexpected(at.error());
      if (*at <= t) continue;
      // A date the zone skipped entirely (a jump across the date line) has no
      // windows; its wall times belong to the following date.
      auto shown = localDate(*at, tz);
      if (!shown) return std::unexpected(shown.error());
      if (*shown != date) continue;
      return Delivery{*at, date, w.index};
    }
  }
  return std::unexpected(std::string("No delivery window found within a week."));
}

Timed<Delivery> nextDelivery(std::int64_t from, const DeliveryRules& rules, const Host& host,
                             AreaCadence cadence) {
  Zone tz{host, rules.timezone};
  std::vector<Window> windows = cadenceWindows(cadence, rules.batchWindows);
  std::int64_t cursor = from;
  for (int attempt = 0; attempt < kQuietRetries; ++attempt) {
    auto next = nextWindowAfter(cursor, windows, tz);
    if (!next) return next;
    auto quiet = inQuietHours(next->at, rules.quietHours, tz);
    if (!quiet) return std::unexpected(quiet.error());
    if (!*quiet) return next;
    auto end = quietHoursEnd(next->at, *rules.quietHours, tz);
    if (!end) return std::unexpected(end.error());
    // The cursor goes one millisecond before the end because nextWindowAfter wants instants
    // strictly after it and quiet hours exclude their end minute, so a 07:00 window right at the
    // end of 22:00–07:00 is then chosen.
    cursor = *end - 1;
  }
  // Once every retry has landed in quiet hours, the first window after `from` is returned without
  // regard to them.
  return nextWindowAfter(from, windows, tz);
}

Timed<std::vector<Delivery>> deliveryBeats(std::int64_t now, const DeliveryRules& rules,
                                           const Host& host, AreaCadence cadence, int count) {
  std::vector<Delivery> beats;
  std::int64_t point = now;
  for (int i = 0; i < count; ++i) {
    auto beat = nextDelivery(point, rules, host, cadence);
    if (!beat) return std::unexpected(beat.error());
    beats.push_back(*beat);
    point = beat->at + kBeatGapMs;
  }
  return beats;
}

Timed<std::int64_t> newItemDeliverAt(std::int64_t now, const DeliveryRules& rules, const Host& host,
                                     AreaCadence cadence, bool immediate,
                                     std::optional<std::int64_t> chosenBeat) {
  if (immediate) return now;
  if (chosenBeat) {
    auto quiet = inQuietHours(*chosenBeat, rules.quietHours, Zone{host, rules.timezone});
    if (!quiet) return std::unexpected(quiet.error());
    if (!*quiet) return *chosenBeat;
  }
  // Searching from one millisecond before the chosen beat lets a window at exactly that instant be
  // found again, this time with the quiet-hour push applied.
  auto next = nextDelivery(chosenBeat ? *chosenBeat - 1 : now, rules, host, cadence);
  if (!next) return std::unexpected(next.error());
  return next->at;
}

}  // namespace veltrin
