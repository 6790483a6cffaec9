// The queue screen's filters and search, and the work category of a row.
#include <gtest/gtest.h>

#include "queue/item_builder.hpp"
#include "veltrin/queue/filter.hpp"

using namespace veltrin;
using namespace queue_test;

namespace {

std::int64_t at(std::string_view iso) { return *parseInstant(iso); }
// Soon and overdue are measured from here. Soon runs to 2025-06-03T10:00:00.000Z inclusive.
const std::int64_t kNow = at("2025-06-02T10:00:00.000Z");

// Only id and name vary. The company is fixed to c_1 to match the items.
Area subject(std::string id, std::string name) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = std::move(name);
  return a;
}

}  // namespace

// Each case sets one or two filters, and all given filters must hold. Results keep the items'
// order. Status comes from the item's fields: "claim" needs no owner but a subject, so
// i_unowned_no_subject is in no status case. "owned" includes the snoozed item. "overdue" and
// "soon" do not overlap, as i_overdue shows.
TEST(FilterPersonalQueue, EveryGivenFilterMustHold) {
  const std::vector<Item> items = {
      item("i_open"),
      item("i_held", [](Item& i) {
        i.state = ItemState::needs_routing;
        i.ownerId = std::nullopt;
        i.areaId = std::nullopt;
      }),
      item("i_scheduled_unowned", [](Item& i) {
        i.state = ItemState::scheduled;
        i.ownerId = std::nullopt;
        i.deliveredAt = std::nullopt;
      }),
      item("i_unowned_no_subject", [](Item& i) {
        i.ownerId = std::nullopt;
        i.areaId = std::nullopt;
      }),
      item("i_overdue", [](Item& i) { i.dueAt = "2025-06-02T09:59:59.999Z"; }),
      item("i_soon_edge", [](Item& i) { i.dueAt = "2025-06-03T10:00:00.000Z"; }),
      item("i_later", [](Item& i) { i.dueAt = "2025-06-03T10:00:00.001Z"; }),
      item("i_high", [](Item& i) {
        i.priority = Priority::high;
        i.ownerId = "p_ann";
        i.areaId = "a_sales";
        i.body = "Quote for ÅNGSTRÖM AB";
      }),
      item("i_snoozed", [](Item& i) { i.state = ItemState::snoozed; }),
  };
  const std::vector<Person> people = {person("p_me", "Maja Lind"), person("p_sender", "Sven Berg"),
                                      person("p_ann", "  Ann-Marie Öberg")};
  const std::vector<Area> subjects = {subject("a_ops", "Operations"), subject("a_sales", "Sales")};
  // The second event is built as a reply and then turned into a routed event. Its "invoice" text
  // must not make i_later match the query.
  const std::vector<ItemEvent> events = {
      reply("e_1", "i_open", "p_me", "The Invoice number is 4711", "2025-06-01T08:00:00.000Z"),
      [] {
        ItemEvent e = reply("e_2", "i_later", "p_me", "routing note mentions invoice", "2025-06-01T08:00:00.000Z");
        e.kind = EventKind::routed;
        return e;
      }(),
  };

  struct Case { QueueFilters filters; Ids expected; const char* why; };
  // Starts from default filters, which leave everything unset, and applies one tweak.
  auto with = [](auto tweak) {
    QueueFilters f;
    tweak(f);
    return f;
  };
  const Case cases[] = {
      {with([](QueueFilters& f) { f.status = QueueStatus::needs_subject; }), {"i_held"}, "needs subject"},
      {with([](QueueFilters& f) { f.status = QueueStatus::scheduled; }), {"i_scheduled_unowned"}, "scheduled"},
      {with([](QueueFilters& f) { f.status = QueueStatus::claim; }), {"i_scheduled_unowned"},
       "claim needs no owner and a subject"},
      {with([](QueueFilters& f) { f.status = QueueStatus::owned; }),
       {"i_open", "i_overdue", "i_soon_edge", "i_later", "i_high", "i_snoozed"}, "owned"},
      {with([](QueueFilters& f) { f.status = QueueStatus::overdue; }), {"i_overdue"}, "overdue"},
      {with([](QueueFilters& f) { f.status = QueueStatus::soon; }), {"i_soon_edge"}, "soon: within a day, inclusive"},
      {with([](QueueFilters& f) { f.priority = Priority::high; }), {"i_high"}, "priority"},
      {with([](QueueFilters& f) { f.priority = Priority::normal; }),
       {"i_open", "i_held", "i_scheduled_unowned", "i_unowned_no_subject", "i_overdue", "i_soon_edge", "i_later",
        "i_snoozed"},
       "absent priority reads normal"},
      {with([](QueueFilters& f) { f.subject = "a_sales"; }), {"i_high"}, "subject"},
      {with([](QueueFilters& f) { f.owner = " öberg "; }), {"i_high"}, "owner text, trimmed, any case"},
      {with([](QueueFilters& f) { f.query = "  INVOICE NUMBER "; }), {"i_open"}, "query in a reply, not in a routing note"},
      {with([](QueueFilters& f) { f.query = "ångström"; }), {"i_high"}, "non-ASCII query"},
      {with([](QueueFilters& f) { f.query = "sven berg"; }),
       {"i_open", "i_held", "i_scheduled_unowned", "i_unowned_no_subject", "i_overdue", "i_soon_edge", "i_later",
        "i_high", "i_snoozed"},
       "sender's name"},
      {with([](QueueFilters& f) { f.query = "sales"; }), {"i_high"}, "subject's name"},
      {with([](QueueFilters& f) {
         f.query = "maja";
         f.status = QueueStatus::overdue;
       }),
       {"i_overdue"}, "owner's name and a status together"},
      {with([](QueueFilters& f) { f.query = "look at this sven"; }), {"i_open", "i_held", "i_scheduled_unowned",
       "i_unowned_no_subject", "i_overdue", "i_soon_edge", "i_later", "i_snoozed"}, "body and sender joined by a space"},
  };
  // Expected cases, by the data: " öberg " matches "  Ann-Marie Öberg", ignoring spaces and case
  // even for Ö. "sven berg" matches every item sent by p_sender. "look at this sven" matches body
  // and sender name joined by one space, so only i_high, whose body was replaced, misses.
  for (const Case& c : cases)
    EXPECT_EQ(ids(filterPersonalQueue(items, c.filters, events, people, subjects, kNow, defaultHost())), c.expected)
        << c.why;
}

// Claim is decided before type. In queue mode an unowned item is a claim only if p_me is eligible.
// In posts mode any non-empty eligible list makes it a claim. An item delivered 1 ms after now is
// not claimable, and an empty eligible list never is.
TEST(WorkCategory, ClaimFirstThenByType) {
  struct Case { Item item; WorkMode mode; WorkCategory expected; const char* why; };
  // Copies the eligible list into the returned tweak, so each case keeps its own list.
  auto unowned = [](std::vector<std::string> eligible) {
    return [eligible](Item& i) {
      i.ownerId = std::nullopt;
      i.eligibleOwnerIds = eligible;
    };
  };
  const Case cases[] = {
      {item("i_1", [](Item& i) { i.type = ItemType::decision; }), WorkMode::queue, WorkCategory::decide, "decision"},
      {item("i_2", [](Item& i) { i.type = ItemType::question; }), WorkMode::queue, WorkCategory::answer, "question"},
      {item("i_3", [](Item& i) { i.type = ItemType::fyi; }), WorkMode::queue, WorkCategory::fyi, "fyi"},
      {item("i_4"), WorkMode::queue, WorkCategory::do_, "request"},
      {item("i_5", unowned({"p_me"})), WorkMode::queue, WorkCategory::claim, "offered to me"},
      {item("i_6", unowned({"p_other"})), WorkMode::queue, WorkCategory::do_, "offered to others, queue mode"},
      {item("i_7", unowned({"p_other"})), WorkMode::posts, WorkCategory::claim, "offered to others, posts mode"},
      {item("i_8", [&](Item& i) {
         unowned({"p_me"})(i);
         i.deliveredAt = "2025-06-02T10:00:00.001Z";
       }),
       WorkMode::queue, WorkCategory::do_, "delivered after now"},
      {item("i_9", unowned({})), WorkMode::posts, WorkCategory::do_, "nobody eligible"},
      {item("i_10", [](Item& i) {
         i.senderId = "p_me";
         i.ownerId = std::nullopt;
         i.state = ItemState::scheduled;
         i.deliveredAt = std::nullopt;
         i.type = ItemType::question;
       }),
       WorkMode::posts, WorkCategory::claim, "my own scheduled post I may claim"},
      {item("i_11", [](Item& i) {
         i.senderId = "p_me";
         i.ownerId = std::nullopt;
         i.state = ItemState::scheduled;
         i.deliveredAt = std::nullopt;
         i.type = ItemType::question;
       }),
       WorkMode::queue, WorkCategory::answer, "…but not in queue mode"},
  };
  for (const Case& c : cases) EXPECT_EQ(workCategory(c.item, "p_me", c.mode, kNow), c.expected) << c.why;
}
