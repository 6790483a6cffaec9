// The person's effective pins, order and priorities: saved lists with unsent
// choices on top, latest winning.
#include <gtest/gtest.h>

#include "queue/item_builder.hpp"
#include "veltrin/queue/preferences.hpp"

using namespace veltrin;
using namespace queue_test;

namespace {

// The tweak runs after the defaults, so a case can clear the company or person or set the failed
// flag.
PendingQueueOp op(std::string kind, std::string itemId, const std::function<void(PendingQueueOp&)>& tweak = {}) {
  PendingQueueOp o;
  o.kind = std::move(kind);
  o.itemId = std::move(itemId);
  o.companyId = "c_1";
  o.personId = "p_me";
  if (tweak) tweak(o);
  return o;
}

}  // namespace

// The account key is company and person joined by a colon. Among pending pins, a failed one,
// another person's, and one on an item from another company are not applied. The unpin of i_1
// removes the saved pin. The pending order replaces the saved one and drops i_gone and i_other_co.
// i_2's priority ends at low because the later choice wins. The reply op changes nothing.
TEST(QueuePreferences, SavedListsThenPendingChoicesInOutboxOrder) {
  const std::vector<Item> items = {item("i_1"), item("i_2"), item("i_3"),
                                   item("i_other_co", [](Item& i) { i.companyId = "c_2"; })};
  const std::vector<PendingQueueOp> pending = {
      op("set_pin", "i_1", [](PendingQueueOp& o) { o.pinned = false; }),  // unpins a saved pin at once
      op("set_pin", "i_3", [](PendingQueueOp& o) { o.pinned = true; }),
      op("set_pin", "i_2", [](PendingQueueOp& o) {
        o.pinned = true;
        o.failed = true;  // waits for the person: not applied
      }),
      op("set_pin", "i_2", [](PendingQueueOp& o) {
        o.pinned = true;
        o.personId = "p_someone";  // another person's
      }),
      op("set_pin", "i_other_co", [](PendingQueueOp& o) { o.pinned = true; }),
      op("set_order", "i_1", [](PendingQueueOp& o) { o.itemIds = {"i_3", "i_gone", "i_other_co", "i_1"}; }),
      op("set_priority", "i_2", [](PendingQueueOp& o) { o.priority = Priority::high; }),
      op("set_priority", "i_3", [](PendingQueueOp& o) { o.priority = Priority::low; }),
      op("set_priority", "i_2", [](PendingQueueOp& o) { o.priority = Priority::low; }),
      op("set_pin", "i_3", [](PendingQueueOp& o) { o.companyId = std::nullopt; o.personId = std::nullopt; o.pinned = true; }),
      op("reply", "i_1"),
  };
  // The fields are: the person, the items, the saved pins per account, the saved order per
  // account, and the pending ops. Only the "c_1:p_me" entries apply, so "c_1:p_else" is ignored.
  QueuePreferenceSource source{"p_me",
                               items,
                               {{"c_1:p_me", {"i_1", "i_gone", "i_other_co"}}, {"c_1:p_else", {"i_2"}}},
                               {{"c_1:p_me", {"i_2", "i_1"}}},
                               pending};
  QueuePreferences prefs = queuePreferences(source, "c_1");
  EXPECT_EQ(prefs.account, "c_1:p_me");
  EXPECT_EQ(prefs.pins, (Ids{"i_3"}));
  EXPECT_EQ(prefs.order, (Ids{"i_3", "i_1"}));
  ASSERT_EQ(prefs.priorities.size(), 2u);
  EXPECT_EQ(prefs.priorities[0], (std::pair<std::string, Priority>{"i_2", Priority::low}));
  EXPECT_EQ(prefs.priorities[1], (std::pair<std::string, Priority>{"i_3", Priority::low}));

  // Without pending choices the saved lists, restricted to the company's items.
  QueuePreferences saved = queuePreferences(
      QueuePreferenceSource{"p_me", items, {{"c_1:p_me", {"i_1", "i_gone"}}}, {{"c_1:p_me", {"i_2"}}}, {}}, "c_1");
  // With nothing pending, the saved pins lose i_gone because it is not among the items.
  EXPECT_EQ(saved.pins, (Ids{"i_1"}));
  EXPECT_EQ(saved.order, (Ids{"i_2"}));
  // No saved lists exist for c_9, so the result is empty rather than falling back to another
  // company's lists.
  EXPECT_TRUE(queuePreferences(QueuePreferenceSource{"p_me", items, {}, {}, {}}, "c_9").pins.empty());
}
