// The return times the snooze sheet offers. A snooze never runs past the
// item's deadline, and two choices landing on the same instant show once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "veltrin/time/zone.hpp"

namespace veltrin {

enum class SnoozeChoice { in_one_hour, this_afternoon, tomorrow_morning, monday_morning };
inline constexpr std::array<std::string_view, 4> SNOOZE_CHOICES = {"inOneHour", "thisAfternoon", "tomorrowMorning",
                                                                  "mondayMorning"};

struct SnoozeCandidate {
  SnoozeChoice choice;
  std::int64_t at;
};

// Now plus one hour, 15:00 today, 09:00 tomorrow and 09:00 next Monday (a
// week on when today is Monday), company-local; kept when after `now` and
// not after `deadline`; earliest first.
Timed<std::vector<SnoozeCandidate>> snoozeCandidates(std::int64_t now, std::optional<std::int64_t> deadline, Zone tz);

}  // namespace veltrin
