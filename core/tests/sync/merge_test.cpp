// Merging answers and frames: readability pruning, protected items, snapshots
// against diffs, events, confirmed replies, frames at the exact cursor, and the
// live channel's backoff and reply receipts.
#include <gtest/gtest.h>

#include "rig.hpp"
#include "veltrin/sync/merge.hpp"

using namespace veltrin;
using namespace veltrin::sync;
using namespace veltrin::sync::testing;
using domain::EventKind;
using store::testing::event;
using store::testing::item;

namespace {

// The account that every merge in these tests is made for: person p_me of company c_1.
const Account me{"c_1", "p_me"};

// The shared company at cursor 5, with ops as its outbox.
store::State withPending(std::vector<store::PendingOp> ops) {
  store::State s = store::testing::company();
  s.cursor = 5;
  s.pending = store::share(std::move(ops));
  return s;
}

// Reads the ids of the patch's items in order, so tests compare sequences; the patch must carry
// items.
std::vector<std::string> itemIds(const store::Patch& p) {
  std::vector<std::string> out;
  for (const auto& i : **p.items) out.push_back(i.id);
  return out;
}

// With only i_2 readable, everything tied to i_1 goes: its item, its events, op_1 and the reply
// draft keyed by it; the merge reports the drop and marks privacyCleanupPending.
TEST(Merge, ReadableIdsPruneEverythingTiedToAnItem) {
  store::State s = withPending({operation("op_1", "i_1", "done"), operation("op_2", "i_2", "reply")});
  s.fields.set("replyDrafts", json::Object{{"c_1:p_me:i_1", json::Object{{"itemId", "i_1"}}}});
  SyncAnswer a;
  a.cursor = 9;
  a.readableItemIds = std::vector<std::string>{"i_2"};
  Merged m = mergeSync(s, a, MergeContext{me});
  EXPECT_TRUE(m.dropped);
  EXPECT_EQ(itemIds(m.patch), std::vector<std::string>{"i_2"});
  for (const auto& e : **m.patch.events) EXPECT_NE(e.itemId, "i_1");
  ASSERT_EQ((*m.patch.pending)->size(), 1u);
  EXPECT_EQ((**m.patch.pending)[0].id, "op_2");
  EXPECT_TRUE(m.patch.touchesField("privacyCleanupPending"));
  EXPECT_TRUE(m.patch.touchesField("replyDrafts"));
}

// Against cursor 10 a snapshot keeps i_1 because op_1 is pending and i_new because its version 12
// is newer than the snapshot, but drops i_2; a diff drops nothing it lacks.
TEST(Merge, SnapshotsDropWhatTheyLackButKeepProtectedAndNewerItems) {
  store::State s = withPending({operation("op_1", "i_1", "done")});
  domain::Item fresh = item("i_new", "a_2", "p_me");
  fresh.version = 12;  // sent after the snapshot was read
  std::vector<domain::Item> items = *s.items;
  items.push_back(fresh);
  s.items = store::share(items);
  SyncAnswer snapshot;
  snapshot.cursor = 10;
  snapshot.snapshot = true;
  EXPECT_EQ(itemIds(mergeSync(s, snapshot, MergeContext{me}).patch), (std::vector<std::string>{"i_1", "i_new"}));
  SyncAnswer diff = snapshot;
  diff.snapshot = false;
  EXPECT_EQ(itemIds(mergeSync(s, diff, MergeContext{me}).patch), (std::vector<std::string>{"i_1", "i_2", "i_new"}));
}

// Both service copies are at version 9; i_1 keeps its local body under its pending change and is
// reported in skipped, while i_2's failed change protects nothing, so the service copy replaces
// it.
TEST(Merge, TheServicesCopyReplacesOnlyUnprotectedItemsAtLeastAsNew) {
  store::PendingOp failedOp = operation("op_2", "i_2", "reply");
  setError(failedOp, "No.");
  store::State s = withPending({operation("op_1", "i_1", "done"), failedOp});
  SyncAnswer a;
  a.cursor = 9;
  for (const char* id : {"i_1", "i_2"}) {
    domain::Item i = item(id, "a_1");
    i.body = "service";
    i.version = 9;
    a.items.push_back(i);
  }
  Merged m = mergeSync(s, a, MergeContext{me});
  EXPECT_EQ((**m.patch.items)[0].body, "Work i_1") << "protected by a pending change";
  EXPECT_EQ((**m.patch.items)[1].body, "service") << "a failed change protects nothing";
  EXPECT_EQ(m.skipped, std::vector<std::string>{"i_1"});
}

// The local reply e_local is replaced by e_reply, whose operationId names op_r, and that also
// clears op_r; the arriving created event e_srv takes the place of the local e_1, leaving e_2,
// e_srv, e_reply.
TEST(Merge, EventsMergeByIdAnArrivingCreatedEventWinsAndRepliesAreConfirmedByOperationId) {
  store::PendingOp reply = operation("op_r", "i_1", "reply");
  reply.localEventId = "e_local";
  store::State s = withPending({reply});
  std::vector<domain::ItemEvent> events = *s.events;
  events.push_back(event("e_local", "i_1", EventKind::reply, "p_me", "Hi"));
  s.events = store::share(events);
  SyncAnswer a;
  a.cursor = 9;
  domain::ItemEvent created = event("e_srv", "i_1", EventKind::created);
  domain::ItemEvent confirmed = event("e_reply", "i_1", EventKind::reply, "p_me", "Hi");
  confirmed.data.set("operationId", "op_r");
  a.events = {created, confirmed};
  Merged m = mergeSync(s, a, MergeContext{me});
  std::vector<std::string> ids;
  for (const auto& e : **m.patch.events) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"e_2", "e_srv", "e_reply"}));
  EXPECT_TRUE((*m.patch.pending)->empty()) << "the reply whose answer was lost is recognised";
}

// The state's cursor is 5, so a frame starting at 4 is rejected and one starting at 5 applies.
TEST(Frames, OnlyAFrameAtTheExactCursorApplies) {
  store::State s = withPending({});
  LiveFrame f;
  f.prevCursor = 4;
  f.cursor = 6;
  EXPECT_FALSE(frameApplies(s, f, me));
  f.prevCursor = 5;
  EXPECT_TRUE(frameApplies(s, f, me));
  s.pending = store::share(std::vector<store::PendingOp>{operation("op_r", "i_1", "reply")});
  f.events = {event("e_x", "i_1", EventKind::reply, "p_me")};  // no operation id: only a pull can match it
  // A reply event without an operationId cannot be matched to the pending reply, so the frame is
  // refused and left to a pull.
  EXPECT_FALSE(frameApplies(s, f, me));
}

TEST(Frames, AFrameSkipsProtectedItemsAndTheEngineThenPulls) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.take("/reply-receipts");
  store::PendingOp op = operation("op_1", "i_1", "done");
  // readyAt keeps the operation unsent while still protecting i_1.
  op.readyAt = kNow + 60'000;
  rig.addPending(op);
  domain::Item i1 = item("i_1", "a_1"), i2 = item("i_2", "a_2");
  i1.body = i2.body = "from the frame";
  i1.version = i2.version = 6;
  json::Value frame = json::Object{{"type", "events"}, {"prevCursor", 5}, {"cursor", 6},
                                   {"items", domain::listToJson(std::vector{i1, i2})}, {"events", json::Array{}}};
  // The frame goes from 5 to 6: i_2 takes the frame's copy and the cursor advances, while
  // protected i_1 is skipped and pulled instead.
  rig.engine.liveMessage(frame, kNow + 10);
  rig.pump(kNow + 10);
  EXPECT_EQ(rig.item("i_1")->body, "Work i_1");
  EXPECT_EQ(rig.item("i_2")->body, "from the frame");
  EXPECT_EQ(rig.store.get().cursor, 6);
  EXPECT_TRUE(rig.asked("/sync")) << "the skipped item is pulled instead";

  // The same frame again now starts one behind the stored cursor 6, so it changes nothing.
  json::Value behind = with(frame, "prevCursor", 5);
  rig.engine.liveMessage(behind, kNow + 20);  // busy, and one behind: only a refresh
  EXPECT_EQ(rig.store.get().cursor, 6);
}

TEST(Live, ReconnectsBackOffAndAnOpenResetsThem) {
  Rig rig;
  rig.start();
  rig.reply(rig.take("/capabilities"), 200, json::Object{{"transport", "websocket"}, {"pollIntervalMs", 15000}, {"attachments", false}});
  std::int64_t now = kNow;
  rig.others.clear();
  // The reconnect delay doubles from 1000 ms and stops at 30000, so 16000 is followed by 30000
  // twice.
  for (std::int64_t expected : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
    rig.engine.liveClosed(now);
    rig.pump(now);
    std::int64_t at = now;
    while (true) {  // the reconnect comes between the backoff and half a second after it
      at += 50;
      rig.engine.wake(at);
      rig.pump(at);
      if (!rig.others.empty() && rig.others.back().kind == Command::Kind::openLive) break;
    }
    EXPECT_GE(at - now, expected);
    // The upper bound allows BACKOFF_JITTER_MS plus one 50 ms polling step.
    EXPECT_LE(at - now, expected + BACKOFF_JITTER_MS + 50);
    rig.others.clear();
    now = at;
  }
  // An opened channel resets the backoff, so the next close reconnects within 1000 ms plus jitter.
  rig.engine.liveOpened(now);
  rig.engine.liveClosed(now);
  rig.pump(now);
  EXPECT_LE(*rig.engine.nextWakeMs(), now + 1000 + BACKOFF_JITTER_MS);
}

// 150 replies from p_bo are added to e_2, giving 151 to confirm; while op_1 waits in the outbox no
// receipt is sent.
TEST(Receipts, WaitForTheOutboxGoInBatchesAndRetry) {
  store::State s = store::testing::company();
  std::vector<domain::ItemEvent> events = *s.events;
  json::Array confirmed;
  for (int n = 0; n < 150; ++n) {
    std::string id = "e_r" + std::to_string(n);
    events.push_back(event(id, "i_1", EventKind::reply, "p_bo", "x"));
    confirmed.emplace_back(id);
  }
  s.events = store::share(events);
  Rig rig(s);
  store::PendingOp waiting = operation("op_1", "i_2", "done");
  rig.addPending(waiting);
  rig.start();
  rig.settle();
  EXPECT_FALSE(rig.asked("/reply-receipts")) << "a receipt never overtakes the work it concerns";
  rig.reply(rig.take("/ops"), 200,
            json::Object{{"results", json::Array{json::Value(json::Object{{"id", "op_1"}, {"status", "applied"}})}},
                         {"cursor", 6}, {"sync", syncBody(6, false)}});
  // Once op_1 is applied and the pull settles at cursor 6, the first receipt batch goes out with
  // RECEIPT_BATCH ids.
  rig.settle(6, kNow + 1000);
  Command first = rig.take("/reply-receipts");
  EXPECT_EQ(first.body.get("eventIds")->asArray()->size(), RECEIPT_BATCH);
  EXPECT_EQ(*first.body.get("kind"), json::Value("delivered"));
  // An empty accepted list leaves the batch to be retried later rather than at once.
  rig.reply(first, 200, json::Object{{"accepted", json::Array{}}}, kNow + 1000);
  EXPECT_FALSE(rig.asked("/reply-receipts"));
  rig.engine.wake(kNow + 6000);
  rig.pump(kNow + 6000);
  Command retried = rig.take("/reply-receipts");
  // Accepting the whole retried batch sends the remaining 51 ids straight away.
  rig.reply(retried, 200, json::Object{{"accepted", *retried.body.get("eventIds")}}, kNow + 6000);
  Command rest = rig.take("/reply-receipts");
  EXPECT_EQ(rest.body.get("eventIds")->asArray()->size(), 51u) << "the backlog goes on at once";
  // A 401 on a receipt request stops the engine just as it does for a send.
  rig.reply(rest, 401, nullptr, kNow + 6000);
  EXPECT_FALSE(rig.engine.running());
  EXPECT_TRUE(rig.said(SIGN_IN_EXPIRED));
}

}  // namespace
