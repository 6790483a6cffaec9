// The snooze sheet while it is open: choices drop out as the clock passes
// them, the selection follows, nothing left says why, and a confirmed time
// is checked again.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue_screen/snooze_sheet.hpp"

using namespace veltrin;

namespace {

using S = SnoozeChoice;
// Milliseconds in a minute. Instants in these tests are epoch milliseconds.
constexpr std::int64_t kMinute = 60'000;

// Stockholm wall time on Friday 14 March 2025 (UTC+1).
std::int64_t friday(int hour, int minute = 0) {
  // Adds whole minutes to local midnight. This works because that Friday has no clock change in
  // Stockholm.
  return *parseInstant("2025-03-14T00:00:00+01:00") + (hour * 60 + minute) * kMinute;
}

// openedAt defaults to 14:30, so candidate times stay fixed at the opening while `now` moves on.
// `selected` is the choice carried over from the previous render.
SnoozeSheet sheetAt(std::int64_t now, std::optional<std::int64_t> deadline, std::optional<S> selected,
                    std::int64_t openedAt = friday(14, 30)) {
  auto sheet = snoozeSheet(openedAt, now, deadline, selected, Zone{defaultHost(), "Europe/Stockholm"});
  EXPECT_TRUE(sheet) << sheet.error();
  return sheet ? *sheet : SnoozeSheet{};
}

std::vector<S> choicesOf(const SnoozeSheet& sheet) {
  std::vector<S> out;
  for (const auto& c : sheet.choices) out.push_back(c.choice);
  return out;
}

TEST(SnoozeSheet, OpensOnTheEarliestChoiceAndSaysWhyNoneIsLeft) {
  // From 14:30 with a 16:00 deadline, the offers are 15:00 for the afternoon and 15:30 for in one
  // hour, and the earliest is preselected.
  auto open = sheetAt(friday(14, 30), friday(16), std::nullopt);
  EXPECT_EQ(choicesOf(open), (std::vector<S>{S::this_afternoon, S::in_one_hour}));
  EXPECT_EQ(open.selected, S::this_afternoon);
  EXPECT_EQ(open.notice, SnoozeNotice::none);

  // With a 14:45 deadline, both offers fall after it, so nothing is selected and the notice says
  // why.
  auto late = sheetAt(friday(14, 30), friday(14, 45), std::nullopt);
  EXPECT_TRUE(late.choices.empty());
  EXPECT_FALSE(late.selected);
  EXPECT_EQ(late.notice, SnoozeNotice::none_before_deadline);
  // Without a deadline "In 1 hour" always lies ahead, unless the clock moved
  // an hour past the opening.
  EXPECT_EQ(sheetAt(friday(14, 30), std::nullopt, std::nullopt).notice, SnoozeNotice::none);
}

TEST(SnoozeSheet, PassedChoicesDropOutAndTheSelectionMovesOnWithANotice) {
  // Opened at 14:30 with the afternoon selected; at 15:00 it has passed.
  auto later = sheetAt(friday(15), friday(16), S::this_afternoon);
  EXPECT_EQ(choicesOf(later), (std::vector<S>{S::in_one_hour}));
  EXPECT_EQ(later.choices.front().at, friday(15, 30));  // fixed when the sheet opened
  EXPECT_EQ(later.selected, S::in_one_hour);
  EXPECT_EQ(later.notice, SnoozeNotice::selection_gone);
  // A selection still offered stays, without a notice.
  auto kept = sheetAt(friday(14, 50), friday(16), S::in_one_hour);
  EXPECT_EQ(kept.selected, S::in_one_hour);
  EXPECT_EQ(kept.notice, SnoozeNotice::none);
  // Everything passed: nothing is selected.
  auto gone = sheetAt(friday(15, 30), friday(16), S::in_one_hour);
  EXPECT_FALSE(gone.selected);
  EXPECT_EQ(gone.notice, SnoozeNotice::none_before_deadline);
}

TEST(SnoozeSheet, ConfirmedTimesAreCheckedAgainstNowAndTheDeadline) {
  // The arguments are the chosen time, now, and the deadline. A time equal to the deadline passes,
  // one minute past it fails, and a time equal to now is not in the future.
  EXPECT_EQ(checkReturnTime(friday(15), friday(14, 30), friday(15)), ReturnCheck::ok);
  EXPECT_EQ(checkReturnTime(friday(15, 1), friday(14, 30), friday(15)), ReturnCheck::past_deadline);
  EXPECT_EQ(checkReturnTime(friday(15), friday(15), std::nullopt), ReturnCheck::not_in_future);
}

TEST(SnoozeSheet, BoundaryChecksAgainBeforeTheStateMachineSnoozes) {
  using namespace veltrin::store::testing;
  Core core(defaultHost());
  domain::Item it = item("i_1", "a_2");
  it.ownerId = "p_me";
  // The deadline is due at 15:00 local, two hours after kNow.
  it.dueAt = formatInstant(kNow + 2 * 3'600'000);  // 15:00 local
  core.store.set([&](const store::State&) {
    store::Patch p;
    store::State s = company();
    p.people = s.people;
    p.areas = s.areas;
    p.items = store::share(std::vector<domain::Item>{it});
    p.meId = std::string("p_me");
    p.hydrated = true;
    return p;
  });
  const std::string now = std::to_string(kNow);
  // Opened at kNow, which is 13:00, the sheet preselects in one hour (14:00) and reports the
  // item's due time as the deadline.
  std::string sheet = call(core, "queueScreen.snoozeSheet",
                           R"({"itemId":"i_1","openedAt":)" + now + R"(,"now":)" + now + R"(,"selected":null})");
  EXPECT_NE(sheet.find(R"("selected":"inOneHour","notice":"none","deadline":)" + std::to_string(kNow + 2 * 3'600'000)),
            std::string::npos)
      << sheet;
  auto snooze = [&](std::int64_t until, std::string reason) {
    return call(core, "queueScreen.snooze", R"({"itemId":"i_1","until":)" + std::to_string(until) + R"(,"now":)" +
                                                now + R"(,"reason":")" + reason + R"("})");
  };
  // 16:00 lies past the 15:00 deadline, and kNow itself is not in the future, so both come back as
  // unavailable.
  EXPECT_EQ(snooze(kNow + 3 * 3'600'000, "Waiting"), R"({"ok":{"ok":false,"unavailable":true}})");
  EXPECT_EQ(snooze(kNow, "Waiting"), R"({"ok":{"ok":false,"unavailable":true}})");
  // A reason of only a blank is refused with a message. It is not refused as unavailable.
  EXPECT_EQ(snooze(kNow + 3'600'000, " "), R"({"ok":{"ok":false,"reason":"Say why, in a few words."}})");
  // A valid time and reason snooze the item, and the answer shows both the snoozed state and a
  // snoozed event.
  std::string done = snooze(kNow + 3'600'000, "Waiting for the supplier");
  EXPECT_NE(done.find(R"("state":"snoozed")"), std::string::npos) << done;
  EXPECT_NE(done.find(R"("kind":"snoozed")"), std::string::npos) << done;
}

}  // namespace
