// Which items are the person's work, and the two orders they are shown in.
#include <gtest/gtest.h>

#include "queue/item_builder.hpp"
#include "veltrin/queue/queue_order.hpp"

using namespace veltrin;
using namespace queue_test;

namespace {

// Dereferences the parse result without checking it, so every literal passed here is assumed to be
// a well-formed instant. Results are int64 milliseconds, the same unit as kNow and the other
// offsets.
std::int64_t at(std::string_view iso) { return *parseInstant(iso); }
const Zone stockholm{defaultHost(), "Europe/Stockholm"};
const std::int64_t kNow = at("2025-06-02T10:00:00.000Z");  // Monday 12:00 in Stockholm

// The returned pointers point into `items`, so they stay valid only while that vector lives and is
// not resized. Each caller passes a named vector that outlives the call that uses the pointers.
std::vector<const Item*> pointers(const std::vector<Item>& items) {
  std::vector<const Item*> out;
  for (const Item& i : items) out.push_back(&i);
  return out;
}

}  // namespace

TEST(BuildQueue, SelectsWorkSnoozedAndSent) {
  const std::vector<Item> items = {
      item("i_owned"),
      item("i_owned_snoozed", [](Item& i) {
        i.state = ItemState::snoozed;
        i.snoozedUntil = "2025-06-03T07:00:00.000Z";
      }),
      item("i_snoozed_no_until", [](Item& i) {
        i.state = ItemState::snoozed;
        i.createdAt = "2025-05-01T07:00:00.000Z";
      }),
      item("i_owned_done", [](Item& i) { i.state = ItemState::done; }),
      item("i_owned_scheduled", [](Item& i) { i.state = ItemState::scheduled; }),
      item("i_offered", [](Item& i) {
        i.ownerId = std::nullopt;
        i.eligibleOwnerIds = std::vector<std::string>{"p_other", "p_me"};
      }),
      item("i_offered_scheduled", [](Item& i) {
        i.ownerId = std::nullopt;
        i.state = ItemState::scheduled;
        i.eligibleOwnerIds = std::vector<std::string>{"p_me"};
      }),
      item("i_others", [](Item& i) { i.ownerId = "p_other"; }),
      item("i_held_mine", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = std::nullopt;
        i.state = ItemState::needs_routing;
      }),
      item("i_clarifying_mine", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = std::nullopt;
        i.state = ItemState::clarifying;
      }),
      item("i_sent_late", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = "p_other";
        i.dueAt = "2025-06-01T15:00:00.000Z";
      }),
      item("i_sent_unowned", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = std::nullopt;
        i.state = ItemState::scheduled;
      }),
      item("i_sent_done", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = "p_other";
        i.state = ItemState::done;
      }),
      item("i_sent_inferred_past", [](Item& i) {
        i.senderId = "p_me";
        i.ownerId = "p_other";
        i.dueAt = "2025-06-01T15:00:00.000Z";
        i.dueIsInferred = true;
      }),
  };
  // From the expectations, the work list takes open items owned by p_me, unowned items that list
  // p_me as eligible, and unowned items p_me sent that wait in needs_routing or clarifying. Done
  // items, scheduled items, other people's items and offered-but-scheduled items stay out of it.
  auto queue = buildQueue(items, "p_me", kNow, stockholm);
  ASSERT_TRUE(queue) << queue.error();
  EXPECT_EQ(ids(queue->items), (Ids{"i_clarifying_mine", "i_held_mine", "i_offered", "i_owned"}))
      << "same rank, priority and age: locale order of ids";
  // The snoozed item without snoozedUntil, created 2025-05-01, comes before the one that wakes on
  // 2025-06-03.
  EXPECT_EQ(ids(queue->snoozed), (Ids{"i_snoozed_no_until", "i_owned_snoozed"}));
  EXPECT_EQ(ids(queue->sent), (Ids{"i_sent_late", "i_sent_unowned", "i_sent_inferred_past"}));
  // i_sent_late and i_sent_inferred_past share the same past deadline (June 1, 15:00Z, before
  // kNow), yet only one counts, so an inferred deadline does not make sent work overdue.
  EXPECT_EQ(queue->sentOverdue, 1);
}

TEST(OrderQueue, RuleSetOrderUnderPinsAndManualPositions) {
  const std::vector<Item> items = {
      item("i_plain_old", [](Item& i) { i.createdAt = "2025-05-01T06:00:00.000Z"; }),
      item("i_plain_new"),
      item("i_low", [](Item& i) { i.priority = Priority::low; }),
      item("i_high", [](Item& i) { i.priority = Priority::high; }),
      item("i_due_later", [](Item& i) { i.dueAt = "2025-06-05T15:00:00.000Z"; }),
      item("i_due_today", [](Item& i) { i.dueAt = "2025-06-02T21:30:00.000Z"; }),  // 23:30 tonight
      item("i_urgent", [](Item& i) { i.urgent = true; }),
      item("i_overdue_little", [](Item& i) { i.dueAt = "2025-06-02T09:00:00.000Z"; }),
      item("i_overdue_most", [](Item& i) { i.dueAt = "2025-05-30T09:00:00.000Z"; }),
      item("i_inferred_past", [](Item& i) {
        i.dueAt = "2025-05-01T09:00:00.000Z";
        i.dueIsInferred = true;
      }),
      item("i_pinned", [](Item& i) { i.createdAt = "2025-06-01T09:00:00.000Z"; }),
      item("i_listed_second"),
      item("i_listed_first"),
  };
  // The first list holds pinned ids and the second the saved manual positions, as the expected
  // order shows. "i_ghost" names no item and i_listed_first appears twice; the result still lists
  // each real item exactly once.
  PersonalOrder personal{{"i_pinned"}, {"i_listed_first", "i_ghost", "i_listed_second", "i_listed_first"}};
  auto ordered = orderQueue(pointers(items), kNow, stockholm, personal);
  ASSERT_TRUE(ordered);
  // After the pin and the saved positions, the rule order runs: overdue (furthest past first),
  // urgent, due today (23:30 local), high priority, due later, then plain items by age and id, and
  // low last. The inferred past deadline earns i_inferred_past no overdue rank, so it sits among
  // the plain items.
  EXPECT_EQ(ids(*ordered), (Ids{"i_pinned", "i_listed_first", "i_listed_second", "i_overdue_most",
                                "i_overdue_little", "i_urgent", "i_due_today", "i_high", "i_due_later",
                                "i_plain_old", "i_inferred_past", "i_plain_new", "i_low"}));

  // Without personal lists two unlisted items fall back to deadline, age, id.
  const std::vector<Item> unlisted = {items[0], items[1], items[4]};
  auto plain = orderQueue(pointers(unlisted), kNow, stockholm);
  ASSERT_TRUE(plain);
  // The item with a deadline leads. The two plain items then go oldest first: the May 1 creation
  // comes before the default one.
  EXPECT_EQ(ids(*plain), (Ids{"i_due_later", "i_plain_old", "i_plain_new"}));
  // An unknown zone name makes orderQueue fail as a whole rather than fall back to some other
  // zone.
  EXPECT_FALSE(orderQueue(pointers(items), kNow, Zone{defaultHost(), "Not/AZone"}));
}

TEST(SortManualQueue, NeverInfluencedByPriorityOrUrgency) {
  const std::vector<Item> items = {
      item("i_b"),
      item("i_a"),
      item("i_high_urgent", [](Item& i) {
        i.priority = Priority::high;
        i.urgent = true;
        i.createdAt = "2025-06-01T07:00:00.000Z";
      }),
      item("i_old", [](Item& i) { i.createdAt = "2025-05-01T07:00:00.000Z"; }),
      item("i_due", [](Item& i) { i.dueAt = "2025-07-01T07:00:00.000Z"; }),
      item("i_listed"),
      item("i_pinned_unlisted"),
      item("i_bad_time", [](Item& i) { i.createdAt = "yesterday"; }),
  };
  PersonalOrder personal{{"i_pinned_unlisted"}, {"i_listed"}};
  // Pin first, then the saved position, then deadline and age. i_high_urgent is placed by its
  // creation time alone, after i_a and i_b, despite high priority and urgency. The unparseable
  // createdAt puts i_bad_time last.
  EXPECT_EQ(ids(sortManualQueue(pointers(items), personal, defaultHost())),
            (Ids{"i_pinned_unlisted", "i_listed", "i_due", "i_old", "i_a", "i_b", "i_high_urgent", "i_bad_time"}));
}

TEST(MoveQueueItem, MovesWithinTheSectionAndKeepsOtherSavedPositions) {
  const Ids section = {"a", "b", "c", "d"};
  const Ids saved = {"x", "c", "a", "y", "b"};
  // `expected` is nullopt when the move would change nothing or either id lies outside the
  // section; otherwise it is the full saved order to store.
  struct Case { const char* moving; const char* target; bool after; std::optional<Ids> expected; const char* why; };
  const Case cases[] = {
      {"a", "a", false, std::nullopt, "dropped on itself"},
      {"b", "a", true, std::nullopt, "just after its own predecessor"},
      {"a", "b", false, std::nullopt, "just before its own successor"},
      {"z", "a", false, std::nullopt, "moving id outside the section"},
      {"a", "z", false, std::nullopt, "target outside the section"},
      {"d", "a", false, Ids{"d", "a", "b", "c", "x", "y"}, "to the top"},
      {"a", "d", true, Ids{"b", "c", "d", "a", "x", "y"}, "to the bottom"},
      {"a", "c", false, Ids{"b", "a", "c", "d", "x", "y"}, "before a later item"},
      {"d", "b", true, Ids{"a", "b", "d", "c", "x", "y"}, "after an earlier item"},
  };
  // The section is rewritten in its new order, then saved ids outside the section (x, y) follow in
  // their old relative order. For example, d before a gives d, a, b, c, then x, y; the old saved
  // order c, a, b is dropped.
  for (const Case& c : cases) EXPECT_EQ(moveQueueItem(section, saved, c.moving, c.target, c.after), c.expected) << c.why;
}
