// Company-local time through an IANA zone: offsets, local dates and the
// instant of a wall-clock time on a local date. Every day boundary is found
// through the zone, date by date, never by adding 86,400,000 ms to an instant:
// days of 23, 23.5, 25 or even 0 hours exist.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"
#include "veltrin/instant.hpp"

namespace veltrin {

template <class T>
using Timed = std::expected<T, std::string>;

inline constexpr std::int64_t kDayMs = 86'400'000;

// A zone as the rules see it: the host that knows the zone database and the
// zone's IANA name. A view: the caller keeps the name alive.
struct Zone {
  const Host& host;
  std::string_view name;
};

// How many milliseconds the zone is ahead of UTC at `t`. The offset belongs to
// the whole second of `t`, so the instant's milliseconds never leak into it.
Timed<std::int64_t> zoneOffsetMs(std::int64_t t, Zone tz);

// The zone's calendar date at `t`.
Timed<CivilDate> localDate(std::int64_t t, Zone tz);

// Minutes since local midnight at `t` (0 … 1439).
Timed<int> localMinutes(std::int64_t t, Zone tz);

// The calendar date `n` days after `date` (negative goes back).
CivilDate addDays(CivilDate date, std::int64_t n);

// The instant at which the zone's wall clock shows `minutes` past midnight on
// `date`. A wall time that occurs twice (the clock went back) gives its second
// occurrence; one the clock skipped gives the instant at which the wall clock
// shows it shifted forward by the size of the gap (02:30 on a night that jumps
// from 02:00 to 03:00 gives 03:30; to 02:30 on a half-hour jump, 03:00).
Timed<std::int64_t> localMinutesToInstant(CivilDate date, int minutes, Zone tz);

// The first instant of the zone's calendar day `date`, also when midnight is
// skipped or occurs twice.
Timed<std::int64_t> startOfLocalDay(CivilDate date, Zone tz);

}  // namespace veltrin
