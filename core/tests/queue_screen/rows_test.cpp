// The rows of My queue and Waiting: which items, in which order, and what
// each row says about itself.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/queue_screen/rows.hpp"

using namespace veltrin;
using namespace veltrin::store::testing;

namespace {

// Stockholm is UTC+1 in March: kNow is 13:00 local on Monday 10 March 2025.
constexpr std::int64_t kHour = 3'600'000;

// Builds an item in area "a_1" owned by "p_me", the person whose My queue these tests read. The
// tweak runs last, so it can override any field, the owner included.
domain::Item owned(std::string id, std::function<void(domain::Item&)> tweak = {}) {
  auto i = item(std::move(id), "a_1");
  i.ownerId = "p_me";
  if (tweak) tweak(i);
  return i;
}

// Reduces a screen to its item ids in row order, so ordering checks compare plain vectors. It
// dereferences each row's item pointer, so the state the screen was built from must still be
// alive.
std::vector<std::string> rowIds(const QueueScreen& screen) {
  std::vector<std::string> out;
  for (const auto& row : screen.rows) out.push_back(row.item->id);
  return out;
}

// Starts from the testing company and replaces its items and events wholesale, wrapping each list
// with store::share.
store::State workspace(std::vector<domain::Item> items, std::vector<domain::ItemEvent> events = {}) {
  store::State s = company();
  s.items = store::share(std::move(items));
  s.events = store::share(std::move(events));
  return s;
}

// Every request is pinned to kNow, so labels, passed times and ordering do not depend on the real
// clock. A failed screen is recorded as a test failure and replaced by an empty one, so later
// checks see no rows instead of reading an error.
QueueScreen screenOf(const store::State& s, WorkMode mode = WorkMode::queue, std::string query = {},
                     std::optional<RowCategory> category = std::nullopt) {
  QueueScreenRequest request;
  request.mode = mode;
  request.category = category;
  request.query = std::move(query);
  request.now = kNow;
  auto screen = queueScreen(s, request, defaultHost());
  EXPECT_TRUE(screen) << screen.error();
  return screen ? *screen : QueueScreen{};
}

// A title ends at the first sentence mark that a space follows, or at the first line break, after
// the surrounding blanks are trimmed. The point in "2.5" has no space after it, so that text stays
// whole. When nothing follows the title, the preview is empty.
TEST(QueueScreenText, TitleIsTheFirstSentenceOrLine) {
  struct Case { const char* text; const char* title; const char* preview; };
  for (const Case& c : std::initializer_list<Case>{
           {"  Order the paper. It runs out Friday  ", "Order the paper.", "It runs out Friday"},
           {"Can you call them? Thanks", "Can you call them?", "Thanks"},
           {"Version 2.5 is out", "Version 2.5 is out", ""},
           {"First line\nsecond. line", "First line", "second. line"},
           {"Done!", "Done!", ""},
       }) {
    auto split = splitTitle(c.text);
    EXPECT_EQ(split.title, c.title) << c.text;
    EXPECT_EQ(split.preview, c.preview) << c.text;
  }
}

// Labels compare local calendar days in the zone, not elapsed hours.
TEST(QueueScreenLabels, DueAndWrittenCountLocalCalendarDays) {
  Zone tz{defaultHost(), "Europe/Stockholm"};
  auto dueAt = [&](std::int64_t offset) {
    return *dueLabel(owned("i", [&](domain::Item& i) { i.dueAt = at(offset); }), kNow, tz);
  };
  // At kNow, which is 13:00 local, minus 2 hours is 11:00 the same day, so the item is overdue
  // today rather than overdue by a day.
  EXPECT_EQ(dueAt(-2 * kHour).kind, DueKind::overdue_today);
  auto late = dueAt(-14 * kHour);  // 23:00 local the day before: one calendar day
  EXPECT_EQ(late.kind, DueKind::overdue);
  EXPECT_EQ(late.days, 1);
  // Plus 4 hours is 17:00, still today. Plus 11 hours reaches midnight, which already counts as
  // upcoming.
  EXPECT_EQ(dueAt(4 * kHour).kind, DueKind::today);
  EXPECT_EQ(dueAt(11 * kHour).kind, DueKind::upcoming);  // 00:00 local tomorrow
  // A due date the system inferred gives no due label, even an hour ahead.
  EXPECT_EQ(dueLabel(owned("i", [](domain::Item& i) { i.dueAt = at(kHour); i.dueIsInferred = true; }), kNow, tz)->kind,
            DueKind::none);
  // A finished item is labelled completed, and the label's time is its closedAt, not its due date.
  auto done = owned("i", [](domain::Item& i) { i.state = domain::ItemState::done; i.closedAt = at(-kHour); });
  EXPECT_EQ(dueLabel(done, kNow, tz)->kind, DueKind::completed);
  EXPECT_EQ(dueLabel(done, kNow, tz)->at, kNow - kHour);

  EXPECT_EQ(writtenLabel(kNow - 12 * kHour, kNow, tz)->kind, WrittenKind::today);      // 01:00 local
  EXPECT_EQ(writtenLabel(kNow - 14 * kHour, kNow, tz)->kind, WrittenKind::yesterday);  // 23:00 the day before
  // Six days back is still shown as a weekday. From seven days back the label turns to a full
  // date.
  EXPECT_EQ(writtenLabel(kNow - 6 * kDay, kNow, tz)->kind, WrittenKind::weekday);
  EXPECT_EQ(writtenLabel(kNow - 7 * kDay, kNow, tz)->kind, WrittenKind::date);
}

// The expected order is pinned first, then items with a due date, then undated ones. The hidden
// item and p_bo's item never appear, and total and counts[0] count only the three shown rows.
TEST(QueueScreenRows, MyQueueOrderPinsDueAgeAndHidden) {
  auto older = owned("i_old", [](domain::Item& i) { i.createdAt = at(-5 * kDay); i.urgent = true; });
  auto dated = owned("i_dated", [](domain::Item& i) { i.dueAt = at(kDay); });
  auto pinned = owned("i_pin");
  auto hidden = owned("i_hidden", [](domain::Item& i) { i.dueAt = at(kHour); });
  auto others = item("i_others", "a_1");
  others.ownerId = "p_bo";
  store::State s = workspace({older, dated, pinned, hidden, others});
  // Pins and hidden ids are stored per company and person under the key "c_1:p_me".
  s.fields.set("personalPins", json::Object{{"c_1:p_me", json::Array{"i_pin"}}});
  s.fields.set("hiddenItemIds", json::Object{{"c_1:p_me", json::Array{"i_hidden"}}});

  QueueScreen screen = screenOf(s);
  // An urgent item without a due date does not jump above a dated one.
  EXPECT_EQ(rowIds(screen), (std::vector<std::string>{"i_pin", "i_dated", "i_old"}));
  EXPECT_EQ(screen.total, 3);
  EXPECT_EQ(screen.counts[0], 3);
  EXPECT_TRUE(screen.rows[0].pinned);
  EXPECT_EQ(screen.rows[0].status, StatusKind::with_you);
  EXPECT_TRUE(screen.rows[0].canFinish && screen.rows[0].canSendBack && screen.rows[0].canSnooze);

  // Surrounding spaces and capital letters in the query still match only i_dated.
  EXPECT_EQ(rowIds(screenOf(s, WorkMode::queue, "  WORK I_DATED ")), (std::vector<std::string>{"i_dated"}));
}

// p_me sent this question and p_bo owns it. Once p_bo has replied, it leads My queue as a reply
// row, even though p_me is not its owner.
TEST(QueueScreenRows, AwaitingReplyLeadsMyQueueUntilThePersonReplies) {
  auto sent = item("i_sent", "a_1", "p_me");
  sent.ownerId = "p_bo";
  sent.type = domain::ItemType::question;
  auto mine = owned("i_mine");
  auto answer = event("e_a", "i_sent", domain::EventKind::reply, "p_bo", "Which size?");
  store::State s = workspace({sent, mine}, {answer});

  QueueScreen screen = screenOf(s);
  ASSERT_EQ(rowIds(screen), (std::vector<std::string>{"i_sent", "i_mine"}));
  const QueueRow& reply = screen.rows[0];
  EXPECT_EQ(reply.category, RowCategory::reply);
  EXPECT_EQ(reply.replyAuthorName, "Person p_bo");
  EXPECT_FALSE(reply.closeIt);  // the owner asked something back
  EXPECT_TRUE(reply.canFinish);  // the asker closes a question
  // counts[1] is the reply category, the second of the all, reply, decide, answer, do order that
  // the boundary writes out.
  EXPECT_EQ(screen.counts[1], 1);
  EXPECT_EQ(rowIds(screenOf(s, WorkMode::queue, "", RowCategory::reply)), (std::vector<std::string>{"i_sent"}));

  auto ownReply = event("e_b", "i_sent", domain::EventKind::reply, "p_me", "A4");
  ownReply.createdAt = at(-kHour);
  // After p_me replies as well, the item leaves My queue, and only p_me's own item remains.
  EXPECT_EQ(rowIds(screenOf(workspace({sent, mine}, {answer, ownReply}))), (std::vector<std::string>{"i_mine"}));
}

// Waiting lists items p_me sent that are still open, newest updatedAt first. The done item drops
// out, and i_first keeps the helper's updatedAt, which sorts after both changed times.
TEST(QueueScreenRows, WaitingShowsOpenSentWorkNewestFirst) {
  auto first = item("i_first", "a_1", "p_me");
  auto later = item("i_later", "a_1", "p_me");
  later.updatedAt = at(-kHour);
  later.ownerId = "p_bo";
  auto closed = item("i_closed", "a_1", "p_me");
  closed.state = domain::ItemState::done;
  auto unrouted = item("i_unrouted", "", "p_me");
  unrouted.areaId = std::nullopt;
  unrouted.state = domain::ItemState::needs_routing;
  unrouted.updatedAt = at(-2 * kHour);
  store::State s = workspace({first, later, closed, unrouted});  // the rows point into it
  QueueScreen screen = screenOf(s, WorkMode::posts);
  EXPECT_EQ(rowIds(screen), (std::vector<std::string>{"i_later", "i_unrouted", "i_first"}));
  // Each status follows from the item: an owner gives with_owner plus that owner's name, no area
  // gives needs_subject, and no owner gives awaiting_owner.
  EXPECT_EQ(screen.rows[0].status, StatusKind::with_owner);
  EXPECT_EQ(screen.rows[0].ownerName, "Person p_bo");
  EXPECT_EQ(screen.rows[1].status, StatusKind::needs_subject);
  EXPECT_EQ(screen.rows[1].subject, SubjectKind::needs_subject);
  EXPECT_EQ(screen.rows[2].status, StatusKind::awaiting_owner);
}

TEST(QueueScreenRows, BoundaryReadsTheCoresStoreAndRefusesBadArguments) {
  Core core(defaultHost());
  store::State s = workspace({owned("i_1")});
  // The setter receives the current state and returns a patch. Only the members set here are
  // copied into the core's store, and hydrated is raised so the screen can be read.
  core.store.set([&](const store::State&) {
    store::Patch all;
    all.people = s.people;
    all.areas = s.areas;
    all.items = s.items;
    all.meId = s.meId;
    all.hydrated = true;
    return all;
  });
  std::string answer = call(core, "queueScreen.rows", R"({"mode":"queue","now":")" + at() + R"("})");
  EXPECT_NE(answer.find(R"("id":"i_1")"), std::string::npos) << answer;
  EXPECT_NE(answer.find(R"("counts":{"all":1,"reply":0,"decide":0,"answer":0,"do":1)"), std::string::npos) << answer;
  // An unknown mode comes back as an error answer rather than an empty list. The same holds for
  // the unknown category further down.
  EXPECT_NE(call(core, "queueScreen.rows", R"({"mode":"box","now":0})").find("error"), std::string::npos);
  // kNow is 13:00 in Stockholm: an hour on, then 15:00, within a deadline at 15:00.
  EXPECT_EQ(call(core, "queueScreen.snoozeCandidates", R"({"now":")" + at() + R"(","deadline":")" + at(2 * kHour) + R"("})"),
            R"({"ok":{"candidates":[{"choice":"inOneHour","at":)" + std::to_string(kNow + kHour) +
                R"(},{"choice":"thisAfternoon","at":)" + std::to_string(kNow + 2 * kHour) +
                R"(}],"timezone":"Europe/Stockholm"}})");
  EXPECT_NE(call(core, "queueScreen.rows", R"({"mode":"queue","category":"x","now":0})").find("error"), std::string::npos);
}

}  // namespace

// replies counts every reply. newReplies counts only replies from others that come after the
// person's seen mark.
TEST(QueueScreenRows, RepliesFromOthersAfterTheSeenMarkAreNew) {
  auto mine = owned("i_mine");
  auto early = event("e_1", "i_mine", domain::EventKind::reply, "p_bo", "First");
  early.createdAt = at(-3 * kHour);
  auto own = event("e_2", "i_mine", domain::EventKind::reply, "p_me", "Mine");
  own.createdAt = at(-2 * kHour);
  auto late = event("e_3", "i_mine", domain::EventKind::reply, "p_bo", "Second");
  late.createdAt = at(-kHour);
  store::State s = workspace({mine}, {early, own, late});

  // Never on screen: every reply from someone else is new, the person's own never.
  EXPECT_EQ(screenOf(s).rows.at(0).replies, 3);
  EXPECT_EQ(screenOf(s).rows.at(0).newReplies, 2);

  // Seen marks are stored per item and person, under a key built by itemKey from company, person
  // and item.
  json::Object seen{{store::itemKey(mine.companyId, "p_me", "i_mine"), at(-3 * kHour)}};
  s.fields.set("conversationSeen", seen);
  // With the mark at -3h, the reply written at exactly -3h is no longer new, so only the -1h reply
  // counts. Moving the mark to -1h leaves none.
  EXPECT_EQ(screenOf(s).rows.at(0).newReplies, 1);
  seen.set(store::itemKey(mine.companyId, "p_me", "i_mine"), at(-kHour));
  s.fields.set("conversationSeen", seen);
  EXPECT_EQ(screenOf(s).rows.at(0).newReplies, 0);
}
