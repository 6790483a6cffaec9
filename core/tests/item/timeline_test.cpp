// The conversation's timeline: which events it holds, their order, which
// replies run together, and what each label says.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/item/timeline.hpp"

using namespace veltrin;
using namespace veltrin::store::testing;
using domain::EventKind;

namespace {

// One minute, in the millisecond offsets that at() takes.
constexpr std::int64_t kMinute = 60'000;

// Builds an event of i_1 at an offset from at(0). Only replies get a body, and the actor defaults
// to p_bo.
domain::ItemEvent eventAt(std::string id, EventKind kind, std::int64_t offset, std::string actor = "p_bo") {
  auto e = event(std::move(id), "i_1", kind, std::move(actor), kind == EventKind::reply ? "Text" : "");
  e.createdAt = at(offset);
  return e;
}

// Ids in timeline order, so each comparison also checks the sorting.
std::vector<std::string> idsOf(const std::vector<item::TimelineEntry>& timeline) {
  std::vector<std::string> out;
  for (const auto& e : timeline) out.push_back(e.event.id);
  return out;
}

// A pending reply linked to its local event through localEventId. Without an acknowledged flag in
// extra, it counts as still waiting.
store::PendingOp queuedFor(std::string eventId) {
  store::PendingOp op;
  op.id = "op_" + eventId;
  op.itemId = "i_1";
  op.kind = "reply";
  op.localEventId = std::move(eventId);
  return op;
}

}  // namespace

TEST(ItemTimeline, MakesUpCreatedAndDeliveredAndLeavesOutRouted) {
  auto i = store::testing::item("i_1", "a_1");
  // Giving the item a delivery time lets a delivered entry be made up for it.
  i.deliveredAt = at(-kDay + kMinute);
  // Only a routed event and a reply are stored. Created and delivered entries are made up from the
  // item, and the routed event is left out.
  auto timeline = item::buildTimeline(i, {eventAt("e_route", EventKind::routed, -kDay), eventAt("e_r", EventKind::reply, 0)}, {});
  EXPECT_EQ(idsOf(timeline), (std::vector<std::string>{"created:i_1", "delivered:i_1", "e_r"}));
  EXPECT_TRUE(timeline[0].madeUp);
  EXPECT_EQ(timeline[0].event.actorId, "p_bo");
  EXPECT_FALSE(timeline[1].event.actorId.has_value());

  // Stored ones are not made up again; another item's events stay out.
  auto other = eventAt("e_other", EventKind::reply, 0);
  other.itemId = "i_2";
  // With stored created and delivered events, nothing is made up, and the event that belongs to
  // i_2 is dropped.
  timeline = item::buildTimeline(i, {eventAt("e_c", EventKind::created, -kDay), eventAt("e_d", EventKind::delivered, -kDay + kMinute), other}, {});
  EXPECT_EQ(idsOf(timeline), (std::vector<std::string>{"e_c", "e_d"}));
}

TEST(ItemTimeline, WaitingEventsLastThenTimeThenCreatedFirstThenId) {
  auto i = store::testing::item("i_1", "a_1");
  i.createdAt = at(0);
  // A reply written offline on a clock 10 minutes ahead stays last until it is acknowledged.
  auto ahead = eventAt("e_local", EventKind::reply, -5 * kMinute, "p_me");
  // Two replies share +10 minutes, the claim and the stored created event share 0, and e_local
  // sits 5 minutes before all of them.
  std::vector<domain::ItemEvent> events = {
      eventAt("e_b", EventKind::reply, 10 * kMinute), eventAt("e_a", EventKind::reply, 10 * kMinute),
      eventAt("e_claim", EventKind::claimed, 0), eventAt("e_z", EventKind::created, 0), ahead,
      eventAt("e_late", EventKind::reply, 20 * kMinute)};
  auto timeline = item::buildTimeline(i, events, {queuedFor("e_local")});
  // At equal times e_z precedes e_claim because created goes first, and e_a precedes e_b by id.
  // The waiting e_local stays last despite its early time.
  EXPECT_EQ(idsOf(timeline), (std::vector<std::string>{"e_z", "e_claim", "e_a", "e_b", "e_late", "e_local"}));
  EXPECT_TRUE(timeline.back().awaitingAck);

  // Once acknowledged it takes its place by time.
  auto op = queuedFor("e_local");
  // An acknowledged operation no longer holds its event back, so at −5 minutes e_local comes
  // first.
  op.extra.set("acknowledged", true);
  timeline = item::buildTimeline(i, events, {op});
  EXPECT_EQ(idsOf(timeline).front(), "e_local");
}

TEST(ItemTimeline, RepliesGroupWithinFiveMinutesOfOnePersonOnOneLocalDay) {
  // Local days are reckoned in Stockholm.
  Zone tz{defaultHost(), "Europe/Stockholm"};
  auto grouped = [&](std::vector<domain::ItemEvent> events) {
    auto timeline = item::buildTimeline(store::testing::item("i_1", "a_1"), events, {});
    // groupReplies returns a success value, which every call checks.
    EXPECT_TRUE(item::groupReplies(timeline, tz));
    std::vector<bool> out;
    // Only the replies' grouped flags are collected, so the claim in the interrupted case is not
    // listed.
    for (const auto& e : timeline)
      if (e.event.kind == EventKind::reply) out.push_back(e.grouped);
    return out;
  };
  using Flags = std::vector<bool>;
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, 0), eventAt("r2", EventKind::reply, 4 * kMinute)}), (Flags{false, true}));
  // Replies exactly five minutes apart still group; the limit is inclusive.
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, 0), eventAt("r2", EventKind::reply, 5 * kMinute)}), (Flags{false, true}));
  // Six minutes apart starts a new run.
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, 0), eventAt("r2", EventKind::reply, 6 * kMinute)}), (Flags{false, false}));
  // Someone else in between, or another person, breaks the run.
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, 0), eventAt("r2", EventKind::reply, kMinute, "p_me")}), (Flags{false, false}));
  // A claim between two replies from p_bo breaks the run.
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, 0), eventAt("c", EventKind::claimed, kMinute),
                     eventAt("r2", EventKind::reply, 2 * kMinute)}), (Flags{false, false}));
  // 23:58 and 00:02 in Stockholm (22:58 and 23:02 UTC): four minutes, but two days.
  std::int64_t lateEvening = 10 * 3'600'000 + 58 * kMinute;
  // Ten hours 58 minutes after at(0) is the 22:58 UTC of the comment above, so at(0) falls at noon
  // UTC. The two replies are four minutes apart and from the same person, but midnight in
  // Stockholm falls between them.
  EXPECT_EQ(grouped({eventAt("r1", EventKind::reply, lateEvening), eventAt("r2", EventKind::reply, lateEvening + 4 * kMinute)}),
            (Flags{false, false}));
}

TEST(ItemTimeline, LabelsFollowTheEventAndItsData) {
  store::State s = company();
  auto areas = *s.areas;
  auto people = *s.people;
  // Each row gives an event kind, its data and actor, the expected label, and the name that label
  // should carry, if any. An empty actor stands for the system.
  struct Case {
    EventKind kind;
    json::Object data;
    std::string actor;
    item::LabelKind label;
    std::optional<std::string> name;
  };
  // Names appear only for people known to company(). p_gone is unknown, so its unclaimed
  // assignment carries no name and its ownership transfer falls back to the plain kind. A
  // withdrawn flag turns closed into withdrew, and agent events follow their action and, for
  // proposals, their mode.
  const std::vector<Case> cases = {
      {EventKind::created, {}, "p_bo", item::LabelKind::created, {}},
      {EventKind::delivered, {}, "", item::LabelKind::delivered, {}},
      {EventKind::reply, {}, "p_bo", item::LabelKind::replied, {}},
      {EventKind::claimed, {{"ownerId", "p_bo"}}, "p_bo", item::LabelKind::claimed, {}},
      {EventKind::claimed, {{"ownerId", "p_bo"}, {"reason", "unclaimed"}}, "", item::LabelKind::assignedUnclaimed, "Person p_bo"},
      {EventKind::claimed, {{"ownerId", "p_gone"}, {"reason", "unclaimed"}}, "", item::LabelKind::assignedUnclaimed, {}},
      {EventKind::reassigned, {{"from", "p_bo"}, {"to", nullptr}}, "p_bo", item::LabelKind::responsibilityChanged, {}},
      {EventKind::reassigned, {{"reason", "unrouted"}}, "", item::LabelKind::givenSubject, {}},
      {EventKind::reassigned, {{"createdSubject", true}, {"areaId", "a_2"}}, "p_bo", item::LabelKind::createdSubject, "Person p_bo"},
      {EventKind::owner_transferred, {{"to", "p_me"}}, "p_bo", item::LabelKind::transferredTo, "Person p_me"},
      {EventKind::owner_transferred, {{"to", "p_gone"}}, "p_bo", item::LabelKind::transferred, {}},
      {EventKind::closed, {}, "p_bo", item::LabelKind::markedDone, {}},
      {EventKind::closed, {{"withdrawn", true}}, "p_bo", item::LabelKind::withdrew, {}},
      {EventKind::snoozed, {}, "p_bo", item::LabelKind::snoozed, {}},
      {EventKind::woken, {}, "p_bo", item::LabelKind::woken, {}},
      {EventKind::reopened, {}, "p_bo", item::LabelKind::reopened, {}},
      {EventKind::escalated, {}, "", item::LabelKind::escalated, {}},
      {EventKind::nudged, {}, "", item::LabelKind::nudged, {}},
      {EventKind::due_changed, {}, "p_bo", item::LabelKind::dueChanged, {}},
      {EventKind::retyped, {}, "p_bo", item::LabelKind::retyped, {}},
      {EventKind::urgency_disputed, {}, "p_bo", item::LabelKind::urgencyDisputed, {}},
      {EventKind::priority_changed, {}, "p_bo", item::LabelKind::priorityChanged, {}},
      {EventKind::agent, {{"action", "note_requested"}}, "p_bo", item::LabelKind::agentNoteRequested, {}},
      {EventKind::agent, {{"action", "proposed"}, {"mode", "note"}}, "", item::LabelKind::agentNote, {}},
      {EventKind::agent, {{"action", "proposed"}, {"mode", "work"}}, "", item::LabelKind::agentProposed, {}},
      {EventKind::agent, {{"action", "approved"}}, "p_bo", item::LabelKind::agentApproved, {}},
      {EventKind::agent, {{"action", "delegated"}}, "p_bo", item::LabelKind::agentDelegated, {}},
      {EventKind::agent, {{"action", "started"}, {"agentName", "Ledger"}}, "", item::LabelKind::agentUpdated, {}},
  };
  for (const Case& c : cases) {
    domain::ItemEvent e = event("e", "i_1", c.kind, c.actor);
    // An empty actor becomes no actor at all.
    if (c.actor.empty()) e.actorId = std::nullopt;
    e.data = c.data;
    auto label = item::eventLabel(e, people, areas, "p_me");
    // A failure prints the event's wire name and the key of the label it got.
    EXPECT_EQ(label.kind, c.label) << domain::wireName(c.kind) << " → " << item::labelKey(label.kind);
    EXPECT_EQ(label.name, c.name) << item::labelKey(c.label);
  }

  // The service's own sentence for a subject it gave; the subject a move created, and by whom.
  domain::ItemEvent given = event("e", "i_1", EventKind::reassigned, "");
  given.actorId = std::nullopt;
  given.data = {{"reason", "unrouted"}};
  given.body = "Nobody chose a subject, so this went to Ops.";
  // For an unrouted reassignment with no actor, the event body becomes the label's text.
  EXPECT_EQ(item::eventLabel(given, people, areas, "p_me").text, "Nobody chose a subject, so this went to Ops.");
  domain::ItemEvent created = event("e", "i_1", EventKind::reassigned, "p_me");
  created.data = {{"createdSubject", true}, {"areaId", "a_2"}};
  auto label = item::eventLabel(created, people, areas, "p_me");
  // The actor is the viewer p_me, so byMe is set, and the created subject is named through
  // company()'s areas.
  EXPECT_TRUE(label.byMe);
  EXPECT_EQ(label.subject, "Subject a_2");
  domain::ItemEvent agent = event("e", "i_1", EventKind::agent, "");
  agent.data = {{"action", "approved"}, {"agentName", "Ledger"}};
  // The agent's name is taken from the event data.
  EXPECT_EQ(item::eventLabel(agent, people, areas, "p_me").agent, "Ledger");
}

TEST(ItemTimeline, ActorsAreYouANameAFormerColleagueOrTheSystem) {
  auto people = *company().people;
  // The viewer reads as me, a known person as a named person, an id missing from the people as a
  // former colleague, and no id as the system.
  EXPECT_EQ(item::actorOf(std::string("p_me"), people, "p_me").kind, item::ActorKind::me);
  auto bo = item::actorOf(std::string("p_bo"), people, "p_me");
  EXPECT_EQ(bo.kind, item::ActorKind::person);
  EXPECT_EQ(bo.name, "Person p_bo");
  EXPECT_EQ(item::actorOf(std::string("p_gone"), people, "p_me").kind, item::ActorKind::former);
  EXPECT_EQ(item::actorOf(std::nullopt, people, "p_me").kind, item::ActorKind::system);
}
