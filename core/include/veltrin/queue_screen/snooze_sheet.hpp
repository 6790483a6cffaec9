// The snooze sheet's rules: which return times it still offers while it is
// open, which one is selected, what it says when none is left, and the check
// a confirmed time must pass.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "veltrin/queue_screen/snooze.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

enum class SnoozeNotice {
  none,
  selection_gone,       // the selected time passed while the sheet was open
  none_before_deadline, // nothing is left before the deadline
  none_in_future,       // nothing is left at all
};

struct SnoozeSheet {
  std::vector<SnoozeCandidate> choices;
  std::optional<SnoozeChoice> selected;  // none only when no choice is left
  SnoozeNotice notice = SnoozeNotice::none;
};

// The choices are fixed when the sheet opens (`openedAt`), so the time a
// person reads is the time that is saved; as `now` moves on, the ones that
// are no longer after it drop out. The selection stays while its choice is
// offered; when it drops out the earliest remaining one is selected and the
// sheet says so.
Timed<SnoozeSheet> snoozeSheet(std::int64_t openedAt, std::int64_t now, std::optional<std::int64_t> deadline,
                               std::optional<SnoozeChoice> selected, Zone tz);

enum class ReturnCheck { ok, not_in_future, past_deadline };

// A return time must lie after now and not after the deadline.
ReturnCheck checkReturnTime(std::int64_t until, std::int64_t now, std::optional<std::int64_t> deadline);

}  // namespace veltrin
