#include "veltrin/time/zone.hpp"

#include <algorithm>

#include "veltrin/instant_range.hpp"

namespace veltrin {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The readings of the wall time `wall` (a local time written as if it were
// UTC). Zones change offset at most once within a day either side of any wall
// time, so the offsets in force a day before and a day after are the only
// candidates; a candidate is real when the zone, at the instant it gives, has
// that very offset.
struct Readings {
  std::int64_t before = 0;  // offset in force before any change near `wall`
  std::int64_t after = 0;   // offset in force after it
  bool earlierReal = false;  // `wall - max(before, after)` shows `wall`
  bool laterReal = false;    // `wall - min(before, after)` shows `wall`
};

Timed<Readings> readingsOf(std::int64_t wall, Zone tz) {
  auto before = zoneOffsetMs(wall - kDayMs, tz);
  if (!before) return std::unexpected(before.error());
  auto after = zoneOffsetMs(wall + kDayMs, tz);
  if (!after) return std::unexpected(after.error());
  Readings r{*before, *after};
  std::int64_t high = std::max(r.before, r.after), low = std::min(r.before, r.after);
  auto atEarlier = zoneOffsetMs(wall - high, tz);
  if (!atEarlier) return std::unexpected(atEarlier.error());
  r.earlierReal = *atEarlier == high;
  if (high == low) {
    r.laterReal = r.earlierReal;
    return r;
  }
  auto atLater = zoneOffsetMs(wall - low, tz);
  if (!atLater) return std::unexpected(atLater.error());
  r.laterReal = *atLater == low;
  return r;
}

}  // namespace

// The host is asked only about instants a date can hold, so the page's Date
// never meets one it cannot represent; a day of margin keeps local wall times
// inside too.
Timed<std::int64_t> zoneOffsetMs(std::int64_t t, Zone tz) {
  if (!instantInRange(t) || !instantInRange(t + (t < 0 ? -kDayMs : kDayMs)))
    return std::unexpected(instantOutOfRange());
  return tz.host.zoneOffsetMs(tz.name, t);
}

// Local days are written "YYYY-MM-DD", so they end with the four-digit years.
Timed<CivilDate> localDate(std::int64_t t, Zone tz) {
  auto offset = zoneOffsetMs(t, tz);
  if (!offset) return std::unexpected(offset.error());
  CivilDate date = civilFromDays(floorDiv(t + *offset, kDayMs));
  if (date.year < 0 || date.year > 9999) return std::unexpected(instantOutOfRange());
  return date;
}

Timed<int> localMinutes(std::int64_t t, Zone tz) {
  auto offset = zoneOffsetMs(t, tz);
  if (!offset) return std::unexpected(offset.error());
  std::int64_t local = t + *offset;
  return static_cast<int>((local - floorDiv(local, kDayMs) * kDayMs) / 60'000);
}

CivilDate addDays(CivilDate date, std::int64_t n) { return civilFromDays(daysFromCivil(date) + n); }

Timed<std::int64_t> localMinutesToInstant(CivilDate date, int minutes, Zone tz) {
  std::int64_t wall = daysFromCivil(date) * kDayMs + minutes * 60'000LL;
  auto r = readingsOf(wall, tz);
  if (!r) return std::unexpected(r.error());
  std::int64_t high = std::max(r->before, r->after), low = std::min(r->before, r->after);
  // Of two real readings the later one (the second occurrence) wins.
  if (r->laterReal) return wall - low;
  if (r->earlierReal) return wall - high;
  // Skipped: read the wall time with the offset from before the jump, which
  // lands as far past the jump as the wall time lay past its start.
  return wall - r->before;
}

Timed<std::int64_t> startOfLocalDay(CivilDate date, Zone tz) {
  std::int64_t wall = daysFromCivil(date) * kDayMs;
  auto r = readingsOf(wall, tz);
  if (!r) return std::unexpected(r.error());
  std::int64_t high = std::max(r->before, r->after), low = std::min(r->before, r->after);
  if (r->earlierReal) return wall - high;
  if (r->laterReal) return wall - low;
  // Midnight skipped: the day begins where the jump ends.
  return wall - r->before;
}

}  // namespace veltrin
