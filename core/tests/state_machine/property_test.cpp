// Random action sequences on random items: whatever people and the system do,
// the record keeps its invariants, a change raises the version by exactly one,
// a no-op leaves it, and the item handed to an action is never changed.
#include <gtest/gtest.h>

#include <random>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/instant.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

constexpr std::int64_t kStartMs = 1741608000000;  // 2025-03-10T12:00:00Z
// Milliseconds in a day; `instant` and the test loop step in half days of it.
constexpr std::int64_t kDay = 86'400'000;

// Seeded with mt19937, so a given seed always replays the same item, actions and arguments, which
// makes a failing seed reproducible.
class Chaos {
public:
  explicit Chaos(std::uint32_t seed) : rng_(seed) {}

  // Uniform in [0, n-1]; n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool coin() { return below(2) == 1; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(static_cast<int>(v.size()))]; }

  Nullable<std::string> person() {
    static const std::vector<std::string> people = {"p_s", "p_o", "p_x", "p_y", ""};
    // One call in six gives no person; otherwise the empty string may come up, to exercise blank
    // ids.
    if (below(6) == 0) return std::nullopt;
    return pick(people);
  }
  std::string instant(std::int64_t nowMs) {
    // One time in twenty is malformed, so actions also meet unparseable instants.
    if (below(20) == 0) return "not a time";
    // below(21)-10 spans -10..10 half days (plus or minus five days), and below(3)-1 adds -1, 0 or
    // +1 ms, so times fall just either side of `nowMs`; for example 0 and 0 give nowMs minus five
    // days minus 1 ms.
    return formatInstant(nowMs + (below(21) - 10) * kDay / 2 + below(3) - 1);
  }
  std::string text() {
    // Blank, whitespace-padded and very long texts of 501 and 4001 characters.
    static const std::vector<std::string> texts = {"", "  ", "ok", "  Done, see notes ", std::string(501, 'z'),
                                                   std::string(4001, 'r')};
    return pick(texts);
  }

  // A valid item in any state, as the store could hold it.
  Item item(std::int64_t nowMs) {
    Item i;
    i.id = "i_" + std::to_string(below(1000));
    i.companyId = "c_1";
    // The casts assume four item types and six states, the six that kStates lists in the table
    // test.
    i.type = static_cast<ItemType>(below(4));
    i.body = "body";
    i.senderId = "p_s";
    i.state = static_cast<ItemState>(below(6));
    i.areaId = coin() ? Nullable<std::string>("a_1") : std::nullopt;
    // Only needs_routing gets the extra fifty-fifty chance of no owner, though person() can still
    // yield none in any state; an empty id is turned into no owner just below.
    i.ownerId = i.state == ItemState::needs_routing && coin() ? std::nullopt : person();
    if (i.ownerId && i.ownerId->empty()) i.ownerId.reset();
    i.eligibleOwnerIds = std::vector<std::string>{"p_o", "p_x"};
    i.dueAt = coin() ? Nullable<std::string>(instant(nowMs)) : std::nullopt;
    i.dueIsInferred = coin();
    i.deliverAt = instant(nowMs);
    // Scheduled items are never delivered, done items always have closedAt, and snoozed ones have
    // snoozedUntil and hasSnoozed, matching what expectInvariants checks.
    if (i.state != ItemState::scheduled && coin()) i.deliveredAt = instant(nowMs - 8 * kDay);
    if (i.state == ItemState::done) i.closedAt = instant(nowMs - 3 * kDay);
    if (i.state == ItemState::snoozed) {
      i.snoozedUntil = instant(nowMs + kDay);
      i.hasSnoozed = true;
    } else {
      i.hasSnoozed = coin();
    }
    i.hasReopened = coin();
    i.version = 1 + below(9);
    i.createdAt = formatInstant(nowMs - 9 * kDay);
    i.updatedAt = i.createdAt;
    return i;
  }

  // One action of the machine with arguments drawn at random.
  Result act(const Item& item, const ActionContext& ctx, std::int64_t nowMs) {
    // 21 branches: 0 to 18 are one action each, while 19 repeats wake and the default (20) repeats
    // claim, giving those two double weight.
    switch (below(21)) {
      case 0: return deliver(item, ctx);
      case 1: return markDone(item, coin() ? Nullable<std::string>(text()) : std::nullopt, ctx);
      case 2: return withdraw(item, ctx);
      case 3: return reopen(item, text(), ctx);
      case 4: return reply(item, text(), ctx);
      case 5: return claim(item, ctx);
      case 6: return assignUnclaimed(item, person().value_or("p_o"), ctx);
      case 7: {
        HandOffTarget target{coin() ? Nullable<std::string>("a_9") : std::nullopt, {}, "p_f", "Everything else"};
        for (int n = below(3); n > 0; --n) target.ownerIds.push_back(person().value_or("p_y"));
        return handOffHeld(item, target, instant(nowMs), coin(), ctx);
      }
      case 8: return reassign(item, person(), instant(nowMs), ctx);
      case 9: return retype(item, static_cast<ItemType>(below(4)), instant(nowMs), ctx);
      case 10: return snooze(item, instant(nowMs), text(), ctx);
      case 11: return wake(item, ctx);
      case 12: return wakeNow(item, ctx);
      case 13: return transferOwner(item, person().value_or("p_x"), {"p_o", "p_x", "p_y"}, instant(nowMs),
                                    item.version - below(2), ctx);
      case 14: return changeDue(item, instant(nowMs), ctx,
                                coin() ? std::optional<std::int64_t>(item.version) : std::nullopt);
      case 15: return nudge(item, ctx);
      case 16: return escalate(item, person().value_or("p_f"), instant(nowMs),
                               coin() ? "deadline_passed" : "owner_left", ctx);
      case 17: return autoCloseFyi(item, ctx);
      case 18: return seenFyi(item, ctx);
      case 19: return wake(item, ctx);
      default: return claim(item, ctx);
    }
  }

private:
  std::mt19937 rng_;
};

void expectInvariants(const Item& item) {
  if (item.state == ItemState::done) {
    EXPECT_TRUE(item.closedAt.has_value());
  }
  if (item.state == ItemState::snoozed) {
    EXPECT_TRUE(item.snoozedUntil.has_value());
    EXPECT_TRUE(item.hasSnoozed);
  }
  if (item.state == ItemState::scheduled) {
    EXPECT_FALSE(item.deliveredAt.has_value());
  }
}

}  // namespace

TEST(StateMachineProperties, RandomSequencesKeepTheInvariants) {
  int changes = 0, refusals = 0, noops = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Chaos chaos(seed);
    std::int64_t nowMs = kStartMs;
    Item item = chaos.item(nowMs);
    int eventCounter = 0;
    for (int step = 0; step < 40; ++step) {
      // Each step moves time by 0, a half day or a full day, plus up to 999 ms.
      nowMs += chaos.below(3) * kDay / 2 + chaos.below(1000);
      ActionContext ctx;
      ctx.actorId = chaos.person();
      ctx.companyMember = chaos.coin();
      ctx.now = formatInstant(nowMs);
      // The counter is shared across the steps of one seed, so every id is unique within a
      // sequence.
      ctx.eventId = [&eventCounter] { return "e_" + std::to_string(++eventCounter); };

      const Item before = item;
      Result result = chaos.act(item, ctx, nowMs);
      // The action takes the item by const reference, and this equality check catches any change
      // made through it anyway.
      ASSERT_EQ(item, before) << "seed " << seed << " step " << step << ": the input was changed";
      if (!result) {
        ++refusals;
        EXPECT_FALSE(result.error().empty());
        continue;
      }
      const Item& next = result->item;
      // A success that returns an equal item counts as a no-op and must emit no events.
      if (next == before) {
        ++noops;
        EXPECT_TRUE(result->events.empty());
      } else {
        ++changes;
        EXPECT_EQ(next.version, before.version + 1) << "seed " << seed << " step " << step;
        EXPECT_EQ(next.updatedAt, ctx.now);
        EXPECT_EQ(next.id, before.id);
        EXPECT_TRUE(!before.hasSnoozed || next.hasSnoozed) << "a snooze was given back";
        EXPECT_TRUE(!before.hasReopened || next.hasReopened) << "a reopen was given back";
      }
      EXPECT_LE(result->events.size(), 1u);
      for (const ItemEvent& e : result->events) {
        EXPECT_EQ(e.itemId, item.id);
        EXPECT_EQ(e.createdAt, ctx.now);
        // The event must carry the most recently drawn id, i.e. the last call to ctx.eventId.
        EXPECT_EQ(e.id, "e_" + std::to_string(eventCounter));
      }
      // A "Not mine" without a new owner leaves nobody holding the item.
      if (!result->events.empty() && result->events[0].kind == EventKind::reassigned &&
          next.state == ItemState::needs_routing) {
        EXPECT_FALSE(next.ownerId.has_value());
        EXPECT_TRUE(eligibleOwnersOf(next).empty());
      }
      expectInvariants(next);
      // The result feeds the next step, so states chain across all 40 actions.
      item = next;
    }
  }
  // The sequences must reach far enough to mean something.
  EXPECT_GT(changes, 1000);
  EXPECT_GT(refusals, 1000);
  EXPECT_GT(noops, 10);
}
