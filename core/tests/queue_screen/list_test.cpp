// The list around the rows: filters, the manual order and pins, what a
// selection allows, "Veltrin for you", "Waiting on others", hidden
// conversations and the Archive.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/queue_screen/archive.hpp"
#include "veltrin/queue_screen/arrange.hpp"
#include "veltrin/queue_screen/bulk.hpp"
#include "veltrin/queue_screen/rows.hpp"

using namespace veltrin;
using namespace veltrin::store::testing;

namespace {

// One hour in milliseconds, the unit of kNow and of the offsets passed to `at`.
constexpr std::int64_t kHour = 3'600'000;

// Defaults to subject a_2 so that filters and bulk checks can tell it apart from items placed in
// a_1.
domain::Item owned(std::string id, std::string areaId = "a_2") {
  auto i = item(std::move(id), std::move(areaId));
  i.ownerId = "p_me";
  return i;
}

// The third `item` argument is p_me, which these tests treat as the sender. closedAt and updatedAt
// share one offset from kNow, so "closed an hour ago" holds for both the for-you window and the
// archive.
domain::Item sentDone(std::string id, std::int64_t closedOffset, std::string closer = "p_bo") {
  auto i = item(std::move(id), "a_1", "p_me");
  i.ownerId = closer;
  i.state = domain::ItemState::done;
  i.closedAt = at(closedOffset);
  i.updatedAt = at(closedOffset);
  return i;
}

std::vector<std::string> ids(const std::vector<QueueRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.item->id);
  return out;
}

// Starts from the company fixture and replaces only items and events, so people, areas and fields
// keep their fixture values.
store::State workspace(std::vector<domain::Item> items, std::vector<domain::ItemEvent> events = {}) {
  store::State s = company();
  s.items = store::share(std::move(items));
  s.events = store::share(std::move(events));
  return s;
}

// A request left at now == 0 is taken at the fixed kNow. On failure the test is marked failed and
// an empty screen comes back, so later expectations fail instead of reading an error value.
QueueScreen screenOf(const store::State& s, QueueScreenRequest request) {
  if (request.now == 0) request.now = kNow;
  auto screen = queueScreen(s, request, defaultHost());
  EXPECT_TRUE(screen) << screen.error();
  return screen ? *screen : QueueScreen{};
}

// A core whose store holds `s`, as the page would have loaded it.
void load(Core& core, const store::State& s) {
  // Every collection, meId and each stored field is copied into one patch, and hydrated is set, so
  // the core behaves as if a full load had finished.
  core.store.set([&](const store::State&) {
    store::Patch all;
    all.people = s.people;
    all.areas = s.areas;
    all.items = s.items;
    all.events = s.events;
    all.meId = s.meId;
    all.hydrated = true;
    // Fields are copied pair by pair because the patch holds them as a list of name/value entries.
    for (const auto& [name, value] : s.fields.all()) all.fields.emplace_back(name, value);
    return all;
  });
}

// Reads the per-account map stored under `field` and returns the list kept for key "c_1:p_me". A
// missing field or key gives an empty vector.
std::vector<std::string> accountIds(const store::State& s, std::string_view field) {
  std::vector<std::string> out;
  if (const json::Value* map = s.fields.get(field))
    if (const json::Value* list = map->get("c_1:p_me"))
      for (const json::Value& id : *list->asArray()) out.push_back(*id.asString());
  return out;
}

// For example, numbered("i_", 3) gives i_0, i_1, i_2.
std::vector<std::string> numbered(std::string prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

TEST(QueueListOrder, AMoveKeepsOtherSavedIdsAndRefusesPastTheLimit) {
  // The section is reordered; saved ids outside it follow in their old order.
  std::vector<std::string> section{"a", "b", "c"};
  std::vector<std::string> saved{"x", "c", "y", "a"};
  // Worked example: moving c before a turns the section a, b, c into c, a, b; saved ids outside
  // the section, x then y, are appended in their saved order.
  auto order = buildManualOrder(section, saved, {"c", "a", false});
  // The result is two-layered: the outer value fails on a refusal, and the inner optional is empty
  // when the move changes nothing.
  ASSERT_TRUE(order && *order);
  EXPECT_EQ(**order, (std::vector<std::string>{"c", "a", "b", "x", "y"}));
  auto same = buildManualOrder(section, saved, {"a", "b", false});
  ASSERT_TRUE(same);
  EXPECT_FALSE(*same);  // already before b: nothing to do

  // 500 saved ids fit; the move that would save a 501st is refused whole.
  std::vector<std::string> full = numbered("i_", 500);
  // Both moving ids are already saved, so reordering them keeps the count at 500.
  auto fits = buildManualOrder(std::vector<std::string>(full.begin(), full.begin() + 2), full, {"i_1", "i_0", false});
  ASSERT_TRUE(fits && *fits);
  EXPECT_EQ((*fits)->size(), 500u);
  // i_new is not among the saved ids, so this move would store 501 of them.
  auto refused = buildManualOrder(std::vector<std::string>{"i_0", "i_new"}, full, {"i_new", "i_0", false});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), REFUSE_ORDER_LIMIT);
}

TEST(QueueListOrder, MovesAtTheBoundaryStayInTheirSectionAndAreSaved) {
  Core core(defaultHost());
  store::State s = workspace({owned("i_a"), owned("i_b"), owned("i_c"), owned("i_pin")});
  s.fields.set("personalPins", json::Object{{"c_1:p_me", json::Array{"i_pin"}}});
  load(core, s);
  // Rebuilds the screen from the store's visible state on every call, so each check sees the
  // effect of the calls before it.
  auto rows = [&] { return ids(screenOf(core.store.visible(), {}).rows); };
  // The pin comes from the personalPins field under "c_1:p_me" and puts i_pin in its own leading
  // section.
  ASSERT_EQ(rows(), (std::vector<std::string>{"i_pin", "i_a", "i_b", "i_c"}));

  // "Move down" on i_a: after the next row of its section.
  std::string answer = call(core, "queueScreen.move",
                            R"({"movingId":"i_a","targetId":"i_b","after":true,"now":")" + at() + R"("})");
  EXPECT_NE(answer.find(R"("moved":true)"), std::string::npos) << answer;
  EXPECT_EQ(rows(), (std::vector<std::string>{"i_pin", "i_b", "i_a", "i_c"}));
  // Only the unpinned section's ids are saved. The move also switches the account's sort
  // preference to manual.
  EXPECT_EQ(accountIds(core.store.get(), "personalOrder"), (std::vector<std::string>{"i_b", "i_a", "i_c"}));
  EXPECT_EQ(*core.store.get().fields.get("queueSort")->get("c_1:p_me")->asString(), "manual");

  // A pinned row cannot be dropped among unpinned ones.
  answer = call(core, "queueScreen.move", R"({"movingId":"i_pin","targetId":"i_c","after":true,"now":")" + at() + R"("})");
  EXPECT_NE(answer.find(R"("moved":false)"), std::string::npos) << answer;
  EXPECT_EQ(rows(), (std::vector<std::string>{"i_pin", "i_b", "i_a", "i_c"}));
}

TEST(QueueListOrder, TheFiveHundredAndFirstSavedIdIsRefusedAndNothingChanges) {
  Core core(defaultHost());
  std::vector<domain::Item> items;
  for (const std::string& id : numbered("i_", 501)) items.push_back(owned(id));
  store::State s = workspace(items);
  std::vector<std::string> saved = numbered("i_", 500);
  s.fields.set("personalOrder", json::Object{{"c_1:p_me", json::Array(saved.begin(), saved.end())}});
  load(core, s);
  // Captured so the test can show that the refused move left the store unchanged, not merely the
  // saved list.
  auto revision = core.store.revision();
  // i_500 is the one row not yet in the saved order: moving it would save 501 ids.
  std::string answer =
      call(core, "queueScreen.move", R"({"movingId":"i_500","targetId":"i_0","after":false,"now":")" + at() + R"("})");
  EXPECT_NE(answer.find(std::string(R"("refused":")") + std::string(REFUSE_ORDER_LIMIT)), std::string::npos) << answer;
  EXPECT_EQ(core.store.revision(), revision);
  EXPECT_EQ(accountIds(core.store.get(), "personalOrder").size(), 500u);
}

TEST(QueueListPins, PinsShowAtOnceLocallyAndAsOperationsWhenConnected) {
  // The same pin is tried without a connection and then with one, to compare where it is recorded.
  for (bool connected : {false, true}) {
    Core core(defaultHost());
    core.store.connected = connected;
    load(core, workspace({owned("i_a"), owned("i_b")}));
    EXPECT_NE(call(core, "queueScreen.setPin", R"({"itemId":"i_b","pinned":true,"now":")" + at() + R"("})").find("revision"),
              std::string::npos);
    QueueScreen screen = screenOf(core.store.visible(), {});
    EXPECT_EQ(ids(screen.rows), (std::vector<std::string>{"i_b", "i_a"})) << connected;
    EXPECT_EQ(screen.rows[0].section, RowSection::pinned);
    EXPECT_EQ(screen.rows[1].section, RowSection::unpinned);
    // When connected, the pin goes out as one pending set_pin operation and the stored field stays
    // empty, yet the visible screen already shows it. Offline, it is written straight into
    // personalPins with nothing pending.
    const auto& pending = *core.store.get().pending;
    if (connected) {
      ASSERT_EQ(pending.size(), 1u);
      EXPECT_EQ(pending[0].kind, "set_pin");
      EXPECT_TRUE(accountIds(core.store.get(), "personalPins").empty());
    } else {
      EXPECT_TRUE(pending.empty());
      EXPECT_EQ(accountIds(core.store.get(), "personalPins"), (std::vector<std::string>{"i_b"}));
    }
    // setPinned is called on the store directly here rather than through a boundary call.
    setPinned(core.store, "i_b", false, kNow);
    EXPECT_EQ(ids(screenOf(core.store.visible(), {}).rows), (std::vector<std::string>{"i_a", "i_b"})) << connected;
  }
}

TEST(QueueListOrder, ARefusedOrderChangeBlocksFurtherMoves) {
  Core core(defaultHost());
  core.store.connected = true;
  load(core, workspace({owned("i_a"), owned("i_b")}));
  // With a connection this queues a pending operation; the visible rows already show the new order
  // before any answer arrives.
  saveManualOrder(core.store, {"i_b", "i_a"}, "i_b", kNow);
  EXPECT_EQ(ids(screenOf(core.store.visible(), {}).rows), (std::vector<std::string>{"i_b", "i_a"}));
  // Stands in for a server refusal by attaching an error message to the first pending operation.
  core.store.set([](const store::State& s) {
    std::vector<store::PendingOp> pending = *s.pending;
    pending[0].extra.set("error", std::string("Changed meanwhile."));
    store::Patch p;
    p.pending = store::share(std::move(pending));
    return p;
  });
  QueueScreen screen = screenOf(core.store.visible(), {});
  EXPECT_TRUE(screen.orderBlocked);
  EXPECT_EQ(ids(screen.rows), (std::vector<std::string>{"i_a", "i_b"}));  // the refused order no longer shows
  EXPECT_NE(call(core, "queueScreen.move", R"({"movingId":"i_a","targetId":"i_b","after":true,"now":")" + at() + R"("})")
                .find(R"("moved":false)"),
            std::string::npos);
  ASSERT_TRUE(screen.orderError);
  EXPECT_EQ(screen.orderError->message, "Changed meanwhile.");

  // "Retry order" sends it again, so it shows again; "Discard order change" drops it.
  std::string opId = screen.orderError->opId;
  // Retrying clears the error, so the order shows again and moves are unblocked. A second retry
  // returns false because the operation is no longer refused. Discarding then removes it, leaves
  // nothing pending and restores the original order.
  EXPECT_TRUE(retryPreference(core.store, opId));
  QueueScreen retried = screenOf(core.store.visible(), {});
  EXPECT_FALSE(retried.orderBlocked);
  EXPECT_EQ(ids(retried.rows), (std::vector<std::string>{"i_b", "i_a"}));
  EXPECT_FALSE(retryPreference(core.store, opId));  // no longer refused
  EXPECT_TRUE(discardPreference(core.store, opId));
  EXPECT_EQ(ids(screenOf(core.store.visible(), {}).rows), (std::vector<std::string>{"i_a", "i_b"}));
  EXPECT_TRUE(core.store.get().pending->empty());
}

TEST(QueueListPins, APinOnItsWayHoldsTheControlAndARefusalShowsItsWords) {
  Core core(defaultHost());
  core.store.connected = true;
  load(core, workspace({owned("i_a"), owned("i_b")}));
  // Pinned while connected, so the pin waits as a pending operation; only that row reports
  // pinWaiting.
  setPinned(core.store, "i_a", true, kNow);
  QueueScreen screen = screenOf(core.store.visible(), {});
  EXPECT_TRUE(screen.rows[0].pinWaiting);
  EXPECT_FALSE(screen.rows[1].pinWaiting);
  // Simulates the server refusing the pin in the same way as the refused order above.
  core.store.set([](const store::State& s) {
    std::vector<store::PendingOp> pending = *s.pending;
    pending[0].extra.set("error", std::string("You cannot pin this."));
    store::Patch p;
    p.pending = store::share(std::move(pending));
    return p;
  });
  screen = screenOf(core.store.visible(), {});
  ASSERT_EQ(screen.pinErrors.size(), 1u);
  EXPECT_EQ(screen.pinErrors[0].itemId, "i_a");
  EXPECT_EQ(screen.pinErrors[0].message, "You cannot pin this.");
  EXPECT_FALSE(screen.rows[0].pinned);  // a refused pin no longer shows
  // Discarding by the refused operation's id succeeds. An id with no pending operation, as in the
  // next call, gives an error answer.
  EXPECT_NE(call(core, "queueScreen.discardPreference", R"({"opId":")" + screen.pinErrors[0].opId + R"("})").find("revision"),
            std::string::npos);
  EXPECT_TRUE(screenOf(core.store.visible(), {}).pinErrors.empty());
  EXPECT_NE(call(core, "queueScreen.discardPreference", R"({"opId":"op_gone"})").find("error"), std::string::npos);
}

TEST(QueueListFilters, PanelFiltersNarrowTheListAndCountThemselves) {
  // i_late is owned and due an hour ago. i_soon is in a_1 and due in three hours. i_claim lists
  // p_me among its eligible owners and was delivered an hour ago, so it is offered for claiming.
  auto overdue = owned("i_late");
  overdue.dueAt = at(-kHour);
  auto soon = owned("i_soon", "a_1");
  soon.dueAt = at(3 * kHour);
  auto unclaimed = item("i_claim", "a_2");
  unclaimed.eligibleOwnerIds = std::vector<std::string>{"p_me", "p_bo"};
  unclaimed.deliveredAt = at(-kHour);
  store::State s = workspace({overdue, soon, unclaimed, owned("i_plain")});

  QueueScreen all = screenOf(s, {});
  // total counts every listed item whatever the filters, here 4; filtering is off when no filter
  // is set.
  EXPECT_EQ(all.total, 4);
  EXPECT_FALSE(all.filtering);
  ASSERT_EQ(all.subjects.size(), 2u);
  // Two subjects carry items; a_1 comes first, named by the fixture's "Subject" label.
  EXPECT_EQ(all.subjects[0].path, "Subject a_1");

  struct Case { QueueStatus status; std::optional<std::string> subject; std::vector<std::string> rows; };
  for (const Case& c : std::initializer_list<Case>{
           {QueueStatus::overdue, std::nullopt, {"i_late"}},
           {QueueStatus::soon, std::nullopt, {"i_soon"}},
           {QueueStatus::claim, std::nullopt, {"i_claim"}},
           {QueueStatus::all, "a_1", {"i_soon"}},
           {QueueStatus::overdue, "a_1", {}},
       }) {
    QueueScreenRequest request;
    request.status = c.status;
    request.subject = c.subject;
    QueueScreen screen = screenOf(s, request);
    EXPECT_EQ(ids(screen.rows), c.rows);
    EXPECT_EQ(screen.total, 4);
    // counts[0] matches the number of rows the filters leave.
    EXPECT_EQ(screen.counts[0], static_cast<std::int64_t>(c.rows.size()));
    // A non-all status and a chosen subject each add one active filter, so both together give 2.
    EXPECT_EQ(screen.activeFilters, (c.status != QueueStatus::all ? 1 : 0) + (c.subject ? 1 : 0));
    EXPECT_TRUE(screen.filtering);
  }

  // Waiting: lifecycle and the responsible person's name.
  auto withBo = item("i_bo", "a_1", "p_me");
  withBo.ownerId = "p_bo";
  auto scheduled = item("i_sched", "a_1", "p_me");
  scheduled.state = domain::ItemState::scheduled;
  store::State sent = workspace({withBo, scheduled});
  QueueScreenRequest byOwner;
  byOwner.mode = WorkMode::posts;
  // The owner filter is matched after trimming and case-folding: "  P_BO " finds the item owned by
  // p_bo.
  byOwner.owner = "  P_BO ";
  EXPECT_EQ(ids(screenOf(sent, byOwner).rows), (std::vector<std::string>{"i_bo"}));
  QueueScreenRequest lifecycle;
  lifecycle.mode = WorkMode::posts;
  // In posts mode the status filter follows the item's lifecycle: scheduled selects the scheduled
  // sent item.
  lifecycle.status = QueueStatus::scheduled;
  EXPECT_EQ(ids(screenOf(sent, lifecycle).rows), (std::vector<std::string>{"i_sched"}));
}

TEST(QueueListBulk, EachActionMustHoldForEverySelectedItem) {
  auto claimable = item("i_claim", "a_1");
  claimable.eligibleOwnerIds = std::vector<std::string>{"p_me", "p_bo"};
  claimable.deliveredAt = at(-kHour);
  auto decision = owned("i_decide");
  decision.type = domain::ItemType::decision;
  auto snoozed = owned("i_snoozed");
  snoozed.state = domain::ItemState::snoozed;
  auto inA1 = owned("i_a1", "a_1");
  store::State s = workspace({claimable, decision, snoozed, owned("i_mine"), inA1});
  // a_2 is owned by p_me and p_ca (a collaborator without access) and p_bo.
  std::vector<domain::Person> people = *s.people;
  people.push_back(person("p_ca", domain::MembershipKind::collaborator));
  people.push_back(person("p_gone"));
  // Deactivated a day before kNow, so p_gone is no longer someone work can be given to.
  people.back().deactivatedAt = at(-kDay);
  s.people = store::share(std::move(people));
  std::vector<domain::Area> areas = *s.areas;
  // areas[1] is a_2, the subject of every item built by `owned` here.
  areas[1].ownerIds = std::vector<std::string>{"p_me", "p_bo", "p_ca", "p_gone"};
  s.areas = store::share(std::move(areas));

  // `give` lists the people the whole selection can be handed to. Only p_bo qualifies: p_me is the
  // one asking, p_ca is a collaborator and p_gone is deactivated.
  struct Case { std::vector<std::string> ids; bool claim; bool done; std::vector<std::string> give; };
  for (const Case& c : std::initializer_list<Case>{
           {{"i_claim"}, true, false, {}},
           {{"i_mine", "i_snoozed"}, false, true, {"p_bo"}},
           {{"i_claim", "i_mine"}, false, false, {}},   // mixed: neither
           {{"i_mine", "i_decide"}, false, false, {"p_bo"}},  // a decision needs its own outcome
           {{"i_mine", "i_a1"}, false, true, {"p_bo"}},   // p_bo owns both subjects
           {{"i_mine", "i_missing"}, false, false, {}},
           {{}, false, false, {}},
       }) {
    BulkChoices choices = bulkChoices(s, c.ids, defaultHost());
    // A readable tag for failures: the first id plus the selection size, or "none".
    std::string label = c.ids.empty() ? "none" : c.ids[0] + "+" + std::to_string(c.ids.size());
    EXPECT_EQ(choices.canClaim, c.claim) << label;
    EXPECT_EQ(choices.canDone, c.done) << label;
    std::vector<std::string> give;
    for (const auto& g : choices.give) give.push_back(g.id);
    EXPECT_EQ(give, c.give) << label;
  }
}

TEST(QueueListFollowUps, VeltrinForYouKeepsADayOfWorkOthersFinished) {
  // Closed an hour, 23 hours and exactly 24 hours before kNow. The last one falls just outside the
  // day. i_self is closed by p_me, so it does not count as work others finished.
  std::vector<domain::Item> items{sentDone("i_new", -kHour), sentDone("i_old", -23 * kHour),
                                  sentDone("i_gone", -24 * kHour), sentDone("i_self", -kHour, "p_me")};
  // Five more finishes at 2 to 6 hours ago push the eligible count past FOR_YOU_LIMIT, so the
  // oldest eligible one, i_old, is cut.
  for (int n = 0; n < 5; ++n) items.push_back(sentDone("i_more" + std::to_string(n), -(2 + n) * kHour));
  store::State s = workspace(items);  // the rows point into it
  QueueScreen screen = screenOf(s, {});
  ASSERT_EQ(screen.forYou.size(), FOR_YOU_LIMIT);
  EXPECT_EQ(screen.forYou[0].item->id, "i_new");
  // The name comes from the closer's person record; the fixture names p_bo "Person p_bo".
  EXPECT_EQ(screen.forYou[0].finisherName, "Person p_bo");
  for (const auto& done : screen.forYou) {
    EXPECT_NE(done.item->id, "i_gone");  // exactly a day ago: gone
    EXPECT_NE(done.item->id, "i_self");  // the person finished it themselves
  }
  // i_old is the sixth newest: still within the day, but past the five shown.
  store::State two = workspace({sentDone("i_old", -23 * kHour), sentDone("i_gone", -24 * kHour)});
  QueueScreen few = screenOf(two, {});
  ASSERT_EQ(few.forYou.size(), 1u);
  EXPECT_EQ(few.forYou[0].item->id, "i_old");
}

TEST(QueueListFollowUps, WaitingOnOthersHoldsTheRestOfTheSentWork) {
  std::vector<domain::Item> items;
  // Twenty-two items sent by p_me and owned by p_bo; the first three are due an hour ago and count
  // as late.
  for (int n = 0; n < 22; ++n) {
    auto sent = item("i_sent" + std::to_string(n), "a_1", "p_me");
    sent.ownerId = "p_bo";
    if (n < 3) sent.dueAt = at(-kHour);
    items.push_back(sent);
  }
  auto answered = item("i_answered", "a_1", "p_me");
  answered.ownerId = "p_bo";
  items.push_back(answered);
  // p_bo's reply on i_answered moves it out of Waiting on others and into the person's own rows,
  // so count stays 22 and late 3. The rows shown are capped at WAITING_ON_OTHERS_LIMIT.
  auto reply = event("e_r", "i_answered", domain::EventKind::reply, "p_bo", "Done on my side");
  store::State s = workspace(items, {reply});
  QueueScreen screen = screenOf(s, {});
  EXPECT_EQ(screen.waiting.count, 22);  // the answered one leads My queue instead
  EXPECT_EQ(screen.waiting.late, 3);
  EXPECT_EQ(screen.waiting.rows.size(), WAITING_ON_OTHERS_LIMIT);
  EXPECT_TRUE(screen.waiting.rows[0].waitingOnOthers);
  EXPECT_EQ(ids(screen.rows), (std::vector<std::string>{"i_answered"}));
}

TEST(QueueListHidden, HiddenWorkCountsNowhereAndShowsOnlyInTheArchive) {
  auto mine = owned("i_mine");
  auto hiddenOwned = owned("i_hidden");
  auto hiddenSent = item("i_hidden_sent", "a_1", "p_me");
  hiddenSent.ownerId = "p_bo";
  auto hiddenDone = sentDone("i_hidden_done", -kHour);
  store::State s = workspace({mine, hiddenOwned, hiddenSent, hiddenDone, sentDone("i_done", -2 * kHour)});
  // Three items are hidden for account c_1:p_me: one owned, one sent and waiting, one sent and
  // done.
  s.fields.set("hiddenItemIds",
               json::Object{{"c_1:p_me", json::Array{"i_hidden", "i_hidden_sent", "i_hidden_done"}}});

  // Hidden items are left out of the rows, the total, the waiting count and for-you. Only i_done
  // remains there, and posts mode counts nothing because the only sent, open item is hidden.
  QueueScreen queue = screenOf(s, {});
  EXPECT_EQ(ids(queue.rows), (std::vector<std::string>{"i_mine"}));
  EXPECT_EQ(queue.total, 1);
  EXPECT_EQ(queue.waiting.count, 0);
  ASSERT_EQ(queue.forYou.size(), 1u);
  EXPECT_EQ(queue.forYou[0].item->id, "i_done");
  QueueScreenRequest posts;
  posts.mode = WorkMode::posts;
  EXPECT_EQ(screenOf(s, posts).total, 0);

  // With the hidden flag false the archive lists only i_done. With it true, total counts all three
  // hidden items, open ones included. The search is matched case-insensitively and narrows the
  // rows but not the total.
  auto archive = archiveScreen(s, {false, "", kNow}, defaultHost());
  ASSERT_TRUE(archive);
  EXPECT_EQ(ids(archive->rows), (std::vector<std::string>{"i_done"}));
  auto hidden = archiveScreen(s, {true, "", kNow}, defaultHost());
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->total, 3);
  auto searched = archiveScreen(s, {true, "HIDDEN_SENT", kNow}, defaultHost());
  ASSERT_TRUE(searched);
  EXPECT_EQ(ids(searched->rows), (std::vector<std::string>{"i_hidden_sent"}));
  EXPECT_EQ(searched->total, 3);
}

TEST(QueueListArchive, FinishedWorkOfTheLastThirtyDaysNewestFirst) {
  // Only work closed within the last thirty days is kept, so i_old at 31 days is excluded. Rows
  // run newest closedAt first. i_others is done but not sent by p_me, and still appears.
  auto old = sentDone("i_old", -31 * kDay);
  auto recent = sentDone("i_recent", -kDay);
  auto latest = sentDone("i_latest", -kHour);
  auto others = item("i_others", "a_1");
  others.state = domain::ItemState::done;
  others.closedAt = at(-2 * kDay);
  others.updatedAt = at(-2 * kDay);
  auto reply = event("e_r", "i_others", domain::EventKind::reply, "p_bo", "Shipped with the blue labels");
  store::State s = workspace({old, recent, latest, others, owned("i_open")}, {reply});
  auto archive = archiveScreen(s, {false, "", kNow}, defaultHost());
  ASSERT_TRUE(archive);
  EXPECT_EQ(ids(archive->rows), (std::vector<std::string>{"i_latest", "i_recent", "i_others"}));
  EXPECT_EQ(archive->rows[0].status, StatusKind::completed);
  // The query is matched after trimming and case-folding against the reply text, so only i_others
  // matches; total stays at 3.
  auto searched = archiveScreen(s, {false, " blue LABELS", kNow}, defaultHost());
  ASSERT_TRUE(searched);
  EXPECT_EQ(ids(searched->rows), (std::vector<std::string>{"i_others"}));
  EXPECT_EQ(searched->total, 3);
}

TEST(QueueListHidden, TheRailBadgeCountsWhatMyQueueLists) {
  Core core(defaultHost());
  auto sent = item("i_sent", "a_1", "p_me");
  sent.ownerId = "p_bo";
  // i_mine counts, and i_sent counts because p_bo's reply waits on the person. i_hidden is hidden,
  // which gives open 2.
  store::State s = workspace({owned("i_mine"), owned("i_hidden"), sent},
                             {event("e_r", "i_sent", domain::EventKind::reply, "p_bo", "Which one?")});
  s.fields.set("hiddenItemIds", json::Object{{"c_1:p_me", json::Array{"i_hidden"}}});
  load(core, s);
  // The reply awaiting the person counts; the hidden conversation does not.
  EXPECT_EQ(call(core, "frame.railBadge", R"({"now":)" + std::to_string(kNow) + "}"), R"({"ok":{"open":2}})");
}

}  // namespace
