// The life-cycle table: every action tried from every state, by the person
// allowed to take it, lands in the state the table names or is refused.
#include <gtest/gtest.h>

#include <functional>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/instant.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

// Every instant in this file is an offset from this fixed now.
constexpr std::int64_t kNowMs = 1741608000000;
constexpr std::int64_t kDay = 86'400'000;
std::string at(std::int64_t offset) { return formatInstant(kNowMs + offset); }

// An item in `state` that is otherwise ready for any action: owned by p_o,
// sent by p_s, routed, delivered unless scheduled, closed a day ago if done.
Item inState(ItemState state, ItemType type = ItemType::request) {
  Item i;
  i.id = "i_1";
  i.companyId = "c_1";
  i.type = type;
  i.senderId = "p_s";
  i.ownerId = "p_o";
  i.eligibleOwnerIds = std::vector<std::string>{"p_o", "p_x"};
  i.areaId = "a_1";
  i.state = state;
  // Due three days ahead and meant for delivery eight days ago, so neither time blocks an action.
  i.dueAt = at(3 * kDay);
  i.deliverAt = at(-8 * kDay);
  if (state != ItemState::scheduled) i.deliveredAt = at(-8 * kDay);
  if (state == ItemState::done) i.closedAt = at(-kDay);
  if (state == ItemState::snoozed) {
    i.snoozedUntil = at(kDay);
    i.hasSnoozed = true;
  }
  return i;
}

// A company member acting now; every event gets the id "e_1".
ActionContext by(Nullable<std::string> actor) {
  ActionContext ctx;
  ctx.actorId = std::move(actor);
  ctx.companyMember = true;
  ctx.now = at(0);
  ctx.eventId = [] { return std::string("e_1"); };
  return ctx;
}

using S = ItemState;
// The order here fixes which slot of Row::to belongs to which state.
constexpr S kStates[] = {S::needs_routing, S::clarifying, S::scheduled, S::open, S::snoozed, S::done};

struct Row {
  std::string_view action;
  std::function<Result(const Item&)> run;
  // The state reached from each of kStates, in order; nullopt: refused.
  std::array<std::optional<S>, 6> to;
  // Rows about FYIs set this to fyi; all others run on requests.
  ItemType type = ItemType::request;
};

// A short name for a refused cell, so the rows stay aligned.
const std::optional<S> no = std::nullopt;

}  // namespace

TEST(StateTable, EveryActionFromEveryState) {
  // Hands held work to area a_else with one candidate owner p_a and no fallback owner.
  const HandOffTarget target{"a_else", {"p_a"}, std::nullopt, "Everything else"};
  // Withdraw by the sender and an FYI seen by its owner both succeed from all six states,
  // including done, and escalate succeeds from all but done.
  const Row rows[] = {
      {"hand off held work", [&](const Item& i) { return handOffHeld(i, target, at(kDay), false, by(std::nullopt)); },
       {S::scheduled, S::scheduled, no, no, no, no}},
      {"hand off urgent held work", [&](const Item& i) { return handOffHeld(i, target, at(kDay), true, by(std::nullopt)); },
       {S::open, S::open, no, no, no, no}},
      {"deliver", [](const Item& i) { return deliver(i, by(std::nullopt)); }, {no, no, S::open, no, no, no}},
      {"close", [](const Item& i) { return markDone(i, std::nullopt, by("p_o")); },
       {no, no, no, S::done, S::done, S::done}},
      {"withdraw", [](const Item& i) { return withdraw(i, by("p_s")); },
       {S::done, S::done, S::done, S::done, S::done, S::done}},
      {"snooze", [](const Item& i) { return snooze(i, at(kDay), "later", by("p_o")); },
       {no, no, no, S::snoozed, no, no}},
      {"wake", [](const Item& i) { return wake(i, by(std::nullopt)); }, {no, no, no, no, S::open, no}},
      {"wake early", [](const Item& i) { return wakeNow(i, by("p_o")); }, {no, no, no, no, S::open, no}},
      {"not mine", [](const Item& i) { return reassign(i, std::nullopt, "", by("p_o")); },
       {no, no, no, S::needs_routing, S::needs_routing, no}},
      {"not mine, to a colleague", [](const Item& i) { return reassign(i, std::string("p_x"), at(kDay), by("p_o")); },
       {no, no, no, S::scheduled, S::scheduled, no}},
      {"hand on", [](const Item& i) { return transferOwner(i, "p_x", {"p_o", "p_x"}, at(kDay), 1, by("p_o")); },
       {no, no, no, S::scheduled, S::scheduled, no}},
      {"escalate", [](const Item& i) { return escalate(i, "p_f", at(kDay), "deadline_passed", by(std::nullopt)); },
       {S::scheduled, S::scheduled, S::scheduled, S::scheduled, S::scheduled, no}},
      {"reopen", [](const Item& i) { return reopen(i, "again", by("p_s")); }, {no, no, no, no, no, S::open}},
      {"claim by the sender", [](const Item& i) {
         // Clearing the owner makes the item unclaimed, so the sender's claim is tried on shared
         // work and succeeds only from scheduled and open.
         Item shared = i;
         shared.ownerId.reset();
         return claim(shared, by("p_s"));
       },
       {no, no, S::open, S::open, no, no}},
      {"automatic close of an FYI", [](const Item& i) { return autoCloseFyi(i, by(std::nullopt)); },
       {S::done, S::done, no, S::done, S::done, S::done}, ItemType::fyi},
      {"an FYI seen by its owner", [](const Item& i) { return seenFyi(i, by("p_o")); },
       {S::done, S::done, S::done, S::done, S::done, S::done}, ItemType::fyi},
  };
  for (const Row& row : rows) {
    for (std::size_t k = 0; k < std::size(kStates); ++k) {
      const Item item = inState(kStates[k], row.type);
      Result result = row.run(item);
      // The trace names the row and the starting state, so a failure points to its exact cell.
      SCOPED_TRACE(std::string(row.action) + " from " + std::string(wireName(kStates[k])));
      if (!row.to[k]) {
        // A nullopt cell means the action must be refused from that state.
        EXPECT_FALSE(result.has_value());
        continue;
      }
      // ASSERT stops this test at an unexpected refusal and prints its reason instead of reading a
      // missing value.
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(result->item.state, *row.to[k]);
    }
  }
}

TEST(StateTable, TheSenderTakesUndeliveredOpenWorkAtOnce) {
  // An open item with no owner and no delivery time yet: the sender's claim delivers it at once,
  // setting both deliveredAt and deliverAt to now.
  Item item = inState(S::open);
  item.ownerId.reset();
  item.deliveredAt.reset();
  Result r = claim(item, by("p_s"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->item.deliveredAt, at(0));
  EXPECT_EQ(r->item.deliverAt, at(0));
  // Anyone else waits for the delivery.
  EXPECT_FALSE(claim(item, by("p_x")));
}
