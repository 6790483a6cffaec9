/*
 * Builds what the snooze sheet shows. The choices are computed from when the sheet was opened and
 * are then filtered by the current time and the deadline, so a choice drops out once it passes.
 * The selection is kept if it is still offered; otherwise the earliest choice is selected, with a
 * notice.
 */
#include "veltrin/queue_screen/snooze_sheet.hpp"

#include <algorithm>

namespace veltrin {

Timed<SnoozeSheet> snoozeSheet(std::int64_t openedAt, std::int64_t now, std::optional<std::int64_t> deadline,
                               std::optional<SnoozeChoice> selected, Zone tz) {
  auto offered = snoozeCandidates(openedAt, deadline, tz);
  if (!offered) return std::unexpected(offered.error());
  SnoozeSheet sheet;
  for (const SnoozeCandidate& c : *offered)
    if (checkReturnTime(c.at, now, deadline) == ReturnCheck::ok) sheet.choices.push_back(c);

  if (sheet.choices.empty()) {
    // Nothing left to offer leaves no selection; the notice tells whether the deadline or the
    // clock ruled every choice out.
    sheet.notice = deadline ? SnoozeNotice::none_before_deadline : SnoozeNotice::none_in_future;
    return sheet;
  }
  bool kept = selected && std::ranges::any_of(sheet.choices, [&](const SnoozeCandidate& c) { return c.choice == *selected; });
  if (kept) {
    sheet.selected = selected;
  } else {
    // The earliest choice, since the candidates come sorted by time; the notice is set only if a
    // selection was lost.
    sheet.selected = sheet.choices.front().choice;
    if (selected) sheet.notice = SnoozeNotice::selection_gone;
  }
  return sheet;
}

ReturnCheck checkReturnTime(std::int64_t until, std::int64_t now, std::optional<std::int64_t> deadline) {
  // The deadline is checked first, so a time that is both past and after the deadline reports
  // past_deadline.
  if (deadline && until > *deadline) return ReturnCheck::past_deadline;
  if (until <= now) return ReturnCheck::not_in_future;
  return ReturnCheck::ok;
}

}  // namespace veltrin
