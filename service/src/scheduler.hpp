// The system's own actions, on the service's clock: delivery at each
// subject's windows, waking snoozed work, assigning work nobody claimed,
// handing off held work, nudging before a deadline, escalating after it and
// closing FYIs after seven days. Every action goes through the core's state
// machine and is recorded under a key, so a restart, a second run at the same
// time or a clock that goes back never does it twice.
//
// Thresholds:
// - Unclaimed shared work goes to its first active eligible owner
//   `UNCLAIMED_AFTER_MS` (one day) after delivery: long enough for a
//   colleague to take it, short enough that nothing waits unseen a second day.
// - Held work (no subject) goes to the catch-all subject, else to the first
//   admin, at the second company window after it became held.
// - A nudge lands at the first window at or after half way from delivery to a
//   deadline a person set; escalation at the deadline, to the subject's backup
//   person, else another owner, else the first admin.
#pragma once

#include <cstdint>
#include <string>

#include "api.hpp"

namespace veltrin::service {

inline constexpr std::int64_t UNCLAIMED_AFTER_MS = 24LL * 60 * 60 * 1000;
inline constexpr std::int64_t FYI_CLOSE_AFTER_MS = 7LL * 24 * 60 * 60 * 1000;

struct SchedulerRun {
  int delivered = 0, woken = 0, assigned = 0, handedOff = 0, nudged = 0, escalated = 0, closed = 0;
  int total() const { return delivered + woken + assigned + handedOff + nudged + escalated + closed; }
};

// Runs every action that is due at the clock's now, for every company.
Stored<SchedulerRun> runSystemActions(Api& api);

}  // namespace veltrin::service
