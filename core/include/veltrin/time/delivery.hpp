// When non-urgent work reaches its owners: the next delivery window of a
// subject's cadence, kept out of the company's quiet hours.
//
// A delivery carries its company-local date and window index besides the
// instant, so a scheduler can key it on (company, local date, window index)
// and deliver once per window even on a night the clock goes back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "veltrin/time/windows.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

// `start` and `end` are "HH:MM"; an end before the start spans midnight.
using domain::QuietHours;

// The company's delivery rules (from its settings).
struct DeliveryRules {
  std::vector<std::string> batchWindows{DEFAULT_BATCH_WINDOWS.begin(), DEFAULT_BATCH_WINDOWS.end()};
  std::string timezone;
  std::optional<QuietHours> quietHours;
};

// The rules of a company's settings; an absent or null `quietHours` is none.
DeliveryRules deliveryRulesOf(const domain::CompanySettings& settings);

struct Delivery {
  std::int64_t at = 0;
  CivilDate localDate;
  int index = 0;
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

// False without quiet hours, with a malformed start or end, or when start
// equals end (they are off). Otherwise whether the local minutes of `t` lie
// in [start, end), or outside [end, start) for a span across midnight.
Timed<bool> inQuietHours(std::int64_t t, const std::optional<QuietHours>& quiet, Zone tz);

// The first instant of `quiet.end` on the local date of `t` or one of the two
// following days that is not before `t`; `t` itself when none is.
Timed<std::int64_t> quietHoursEnd(std::int64_t t, const QuietHours& quiet, Zone tz);

// The first window strictly after `t`, looking at the local date of `t` and
// the seven dates after it. Invalid windows are skipped; with none left:
// "A company must have at least one delivery window."
Timed<Delivery> nextWindowAfter(std::int64_t t, std::span<const Window> windows, Zone tz);

// The next delivery strictly after `from` for a subject with `cadence`,
// outside quiet hours. When quiet hours cover every window of the cadence
// for a whole week they yield: the next window ignoring them.
Timed<Delivery> nextDelivery(std::int64_t from, const DeliveryRules& rules, const Host& host,
                             AreaCadence cadence = AreaCadence::company);

// The next `count` delivery beats after `now`, each the next delivery at
// least a minute after the one before: the later deliveries a sender may pick.
Timed<std::vector<Delivery>> deliveryBeats(std::int64_t now, const DeliveryRules& rules,
                                           const Host& host, AreaCadence cadence, int count = 6);

// When a new item written at `now` reaches its owners in the local workspace:
// at once when `immediate` (held, sent to oneself, or urgent); at the chosen
// beat unless it fell into quiet hours; else the next delivery after the
// chosen beat (or after now).
Timed<std::int64_t> newItemDeliverAt(std::int64_t now, const DeliveryRules& rules, const Host& host,
                                     AreaCadence cadence, bool immediate,
                                     std::optional<std::int64_t> chosenBeat);

}  // namespace veltrin
