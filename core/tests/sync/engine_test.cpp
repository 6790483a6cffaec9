// Sending one operation and settling its answer: save before send, each
// status and result, deadlines, acknowledged operations and session expiry.
#include <gtest/gtest.h>

#include "rig.hpp"

using namespace veltrin;
using namespace veltrin::sync;
using namespace veltrin::sync::testing;
using store::testing::item;

namespace {

// Start sends the capabilities request and the first snapshot request (since=-1) together; the
// capabilities answer then chooses the live transport and the pull interval.
TEST(Engine, StartAsksCapabilitiesAndAFirstSnapshot) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.status(), "connecting");
  EXPECT_TRUE(rig.asked("/capabilities"));
  EXPECT_TRUE(rig.asked("/sync?since=-1")) << "reply delivery was never filled from a snapshot";
  rig.reply(rig.take("/capabilities"), 200,
            json::Object{{"transport", "websocket"}, {"pollIntervalMs", 500}, {"attachments", false}});
  // The service asks for a 500 ms poll interval and the engine raises it to 1000 ms.
  EXPECT_EQ(rig.engine.pullIntervalMs(), 1000) << "clamped";
  ASSERT_FALSE(rig.others.empty());
  EXPECT_EQ(rig.others.back().kind, Command::Kind::openLive);
  EXPECT_EQ(rig.others.back().path, "ws://svc/live");
  // The live channel is opened at the service's websocket address, with the session token passed
  // as the command's text.
  EXPECT_EQ(rig.others.back().text, "veltrin.token.tok");
  rig.settle();
  EXPECT_EQ(rig.status(), "online");
  // Settling the first snapshot stores its cursor, 5, which later diffs start from.
  EXPECT_EQ(rig.store.get().cursor, 5);

  rig.take("/reply-receipts");  // the colleague's reply is confirmed as delivered
  // 999 ms after kNow is one short of the 1000 ms interval, so this wake finds neither a due pull
  // nor work to send.
  rig.engine.wake(kNow + 999);
  rig.pump();
  EXPECT_FALSE(rig.asked("/sync")) << "nothing to send and the pull interval has not passed";
  EXPECT_FALSE(rig.asked("/ops"));
  // An explicit refresh pulls at once, without waiting for the interval.
  rig.engine.refresh(kNow + 1500);
  rig.pump();
  EXPECT_TRUE(rig.asked("/sync?since=5")) << "a refresh pulls a diff from the stored cursor";
}

// The save must happen, and fail, before any request for the operation: a failed save marks the
// operation with SAVE_FAILED, shows that message and sends nothing.
TEST(Engine, SavesBeforeSendingAndFailsTheOperationWhenTheSaveFails) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.saveOk = false;
  rig.addPending(operation("op_1", "i_1", "done"));
  // Recorded so the check below can require exactly one extra save for this wake.
  int saves = rig.saves;
  rig.engine.wake(kNow);
  rig.pump();
  EXPECT_EQ(rig.saves, saves + 1);
  EXPECT_FALSE(rig.asked("/ops"));
  EXPECT_EQ(errorOf(*rig.op("op_1")), std::string(SAVE_FAILED));
  EXPECT_TRUE(rig.said(SAVE_FAILED));

  // With saving restored, only op_2 goes out: op_1 still carries its save error, so it is not sent
  // again in this batch.
  rig.saveOk = true;
  rig.addPending(operation("op_2", "i_2", "reply"));
  rig.engine.wake(kNow);
  rig.pump();
  Command sent = rig.take("/ops");
  const json::Value* ops = sent.body.get("ops");
  ASSERT_TRUE(ops && ops->isArray());
  EXPECT_EQ(*(*ops->asArray())[0].get("id"), json::Value("op_2"));
  // The batch carries the stored cursor 5 as since.
  EXPECT_EQ(*sent.body.get("since"), json::Value(5));
}

// Every way a send can end, from the operation's point of view.
TEST(Engine, EachAnswerToASendSettlesTheOperationItsOwnWay) {
  // One answer per case: status 0 stands for a network failure, a null body for an answer without
  // JSON; removed, retrying and error give the expected state of op_1 afterwards.
  struct Case {
    const char* name;
    int status;
    json::Value body;
    bool removed, retrying;
    std::optional<std::string> error;
  };
  // Builds a 200 body with a single result for op_1 at cursor 9, copying each key of extra into
  // that result, such as a refusal reason.
  auto result = [](const char* status, json::Value extra = json::Object{}) {
    json::Object r{{"id", "op_1"}, {"status", status}};
    for (const auto& [k, v] : *extra.asObject()) r.set(k, v);
    return json::Value(json::Object{{"results", json::Array{json::Value(r)}}, {"cursor", 9}});
  };
  // The first six cases are transient and leave the operation retrying with the status offline;
  // the last four are refusals whose error comes from the body's error, the result's reason, or a
  // fallback constant, with the status staying online.
  const std::vector<Case> cases = {
      {"network failure", 0, nullptr, false, true, std::nullopt},
      {"service error", 503, nullptr, false, true, std::nullopt},
      {"time-out", 408, nullptr, false, true, std::nullopt},
      {"too many requests", 429, nullptr, false, true, std::nullopt},
      {"a proxy's page answering 200", 200, nullptr, false, true, std::nullopt},
      {"200 without this operation's result", 200, json::Object{{"results", json::Array{}}, {"cursor", 9}}, false, true,
       std::nullopt},
      {"refusal status", 422, json::Object{{"error", "Too late for that."}}, false, false, "Too late for that."},
      {"refusal status without words", 400, nullptr, false, false, std::string(FALLBACK_REFUSAL)},
      {"refused", 200, result("refused", json::Object{{"reason", "Not yours."}}), false, false, "Not yours."},
      {"superseded without a reason", 200, result("superseded"), false, false, std::string(ITEM_CHANGED)},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.start();
    rig.settle();
    rig.addPending(operation("op_1", "i_1", "done"));
    rig.engine.wake(kNow);
    rig.pump();
    rig.reply(rig.take("/ops"), c.status, c.body);
    const store::PendingOp* op = rig.op("op_1");
    ASSERT_EQ(op == nullptr, c.removed) << c.name;
    // Every case here keeps the operation, so the checks below run for each of them.
    if (!op) continue;
    EXPECT_EQ(isRetrying(*op), c.retrying) << c.name;
    EXPECT_EQ(errorOf(*op), c.error) << c.name;
    EXPECT_EQ(rig.status(), c.retrying ? "offline" : "online") << c.name;
    // A retrying operation goes out again one second later under the same id, so the service can
    // recognise it as the same request.
    if (c.retrying) {
      rig.engine.wake(kNow + 1000);
      rig.pump(kNow + 1000);
      Command again = rig.take("/ops");
      EXPECT_EQ(*(*again.body.get("ops")->asArray())[0].get("id"), json::Value("op_1")) << c.name << ": same id";
    }
  }
}

TEST(Engine, AHungRequestMeetsItsDeadlineAndIsSentAgainWithTheSameId) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.addPending(operation("op_1", "i_1", "done"));
  rig.engine.wake(kNow);
  rig.pump();
  Command first = rig.take("/ops");
  // The deadline is fixed when the request is issued: the send time plus REQUEST_DEADLINE_MS.
  EXPECT_EQ(first.deadlineMs, kNow + REQUEST_DEADLINE_MS);
  // The next wake may not come later than the deadline, or a hung request would never be noticed.
  EXPECT_LE(*rig.engine.nextWakeMs(), first.deadlineMs);
  // Reaching the deadline counts as a failed send: the operation turns retrying and a pull is
  // issued.
  rig.engine.wake(first.deadlineMs);
  rig.pump(first.deadlineMs);
  EXPECT_TRUE(isRetrying(*rig.op("op_1")));
  // Answering that pull at cursor 5 lets the engine resend the operation on its next wake.
  rig.reply(rig.take("/sync"), 200, syncBody(5, false), first.deadlineMs);
  rig.engine.wake(first.deadlineMs + 1000);
  rig.pump(first.deadlineMs + 1000);
  Command again = rig.take("/ops");
  // The resend repeats the first body exactly, id included.
  EXPECT_EQ(again.body, first.body);
  // The late answer to the first send is ignored.
  rig.reply(first, 200, json::Object{{"results", json::Array{}}, {"cursor", 1}});
  EXPECT_NE(rig.op("op_1"), nullptr);
}

// An applied result without a sync part leaves the operation in the outbox, marked acknowledged at
// the answer's cursor 12, and asks for a snapshot to settle it.
TEST(Engine, AnAppliedAnswerWithoutSyncIsAcknowledgedAndSettledBySnapshotAtItsCursor) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.addPending(operation("op_1", "i_1", "done"));
  rig.engine.wake(kNow);
  rig.pump();
  rig.reply(rig.take("/ops"), 200,
            json::Object{{"results", json::Array{json::Value(json::Object{{"id", "op_1"}, {"status", "applied"}})}},
                         {"cursor", 12}});
  ASSERT_TRUE(rig.op("op_1"));
  EXPECT_TRUE(isAcknowledged(*rig.op("op_1")));
  EXPECT_EQ(acknowledgedCursor(*rig.op("op_1")), 12);
  // The snapshot pull fails on the network: the operation is not sent again.
  rig.reply(rig.take("/sync?since=-1"), 0, nullptr);
  rig.engine.wake(kNow + 1000);
  rig.pump(kNow + 1000);
  EXPECT_FALSE(rig.asked("/ops"));
  // A snapshot read before the write became visible is ignored whole.
  domain::Item done = item("i_1", "a_1");
  done.version = 12;
  // Cursor 11 is below the acknowledged 12, so the whole snapshot is dropped: the operation stays
  // and the stored cursor stays at 5.
  rig.reply(rig.take("/sync?since=-1"), 200, syncBody(11, true, {done}), kNow + 1000);
  EXPECT_TRUE(rig.op("op_1"));
  EXPECT_EQ(rig.store.get().cursor, 5);
  rig.engine.wake(kNow + 2000);
  rig.pump(kNow + 2000);
  // A snapshot at cursor 12 reaches the acknowledged cursor, so the operation is removed and the
  // item takes the snapshot's version.
  rig.reply(rig.take("/sync?since=-1"), 200, syncBody(12, true, {done}), kNow + 2000);
  EXPECT_FALSE(rig.op("op_1"));
  EXPECT_EQ(rig.store.get().cursor, 12);
  EXPECT_EQ(rig.item("i_1")->version, 12);
}

// The operation is held back by readyAt, 60 s ahead, so the refresh below sends only a pull.
TEST(Engine, ARefusedPullChangesNoOperation) {
  Rig rig;
  rig.start();
  rig.settle();
  store::PendingOp blocked = operation("op_1", "i_1", "done");
  blocked.readyAt = kNow + 60'000;
  rig.addPending(blocked);
  rig.engine.refresh(kNow);
  rig.pump();
  // A refused pull leaves the operation without an error, keeps the status online and shows
  // nothing to the user.
  rig.reply(rig.take("/sync"), 400, json::Object{{"error", "Bad cursor."}});
  EXPECT_FALSE(errorOf(*rig.op("op_1")));
  EXPECT_EQ(rig.status(), "online");
  EXPECT_FALSE(rig.said("Bad cursor."));
}

// A 401 on the send stops the engine, issues a sessionExpired command and shows SIGN_IN_EXPIRED,
// while the outbox keeps the operation for a later session.
TEST(Engine, ASessionEndedByTheServiceStopsTheEngineAndKeepsTheOutbox) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.addPending(operation("op_1", "i_1", "done"));
  rig.engine.wake(kNow);
  rig.pump();
  rig.reply(rig.take("/ops"), 401, nullptr);
  EXPECT_FALSE(rig.engine.running());
  EXPECT_TRUE(rig.said(SIGN_IN_EXPIRED));
  ASSERT_FALSE(rig.others.empty());
  EXPECT_EQ(rig.others.back().kind, Command::Kind::sessionExpired);
  EXPECT_TRUE(rig.op("op_1"));
  // Cleared so the check below sees only requests made after the engine stopped.
  rig.requests.clear();
  rig.engine.wake(kNow + 5000);
  rig.pump();
  EXPECT_TRUE(rig.requests.empty()) << "a stopped engine does nothing more";
}

TEST(Engine, ARefusedChangeStopsProtectingItsItemAndTryAgainRebasesOnTheServicesCopy) {
  Rig rig;
  rig.start();
  rig.settle();
  // The local copy of i_1 is marked done at version 2, as the pending change would leave it.
  domain::Item mine = *rig.item("i_1");
  mine.state = domain::ItemState::done;
  mine.version = 2;
  std::vector<domain::Item> items = *rig.store.get().items;
  items[0] = mine;
  store::Patch p;
  p.items = store::share(items);
  rig.store.set(p);
  store::PendingOp op = operation("op_1", "i_1", "done");
  op.localEventId = "e_local";
  rig.addPending(op);
  rig.engine.wake(kNow);
  rig.pump();
  // The service's copy is at version 7 with a different body; a superseded result carrying it
  // replaces the local copy.
  domain::Item theirs = item("i_1", "a_1");
  theirs.version = 7;
  theirs.body = "Changed meanwhile";
  rig.reply(rig.take("/ops"), 200,
            json::Object{{"results", json::Array{json::Value(json::Object{
                                         {"id", "op_1"}, {"status", "superseded"}, {"item", domain::toJson(theirs)}})}},
                         {"cursor", 7}});
  EXPECT_EQ(rig.item("i_1")->body, "Changed meanwhile") << "the service's copy is the truth now";
  // A later diff still reaches the item: the failed change no longer protects it.
  theirs.version = 8;
  theirs.body = "And again";
  rig.engine.refresh(kNow + 100);
  rig.pump(kNow + 100);
  rig.reply(rig.take("/sync"), 200, syncBody(8, false, {theirs}), kNow + 100);
  EXPECT_EQ(rig.item("i_1")->body, "And again");

  // tryAgain clears the error and rebases the payload's expectedVersion on the item's current
  // version, 8, then resends under the same id.
  ASSERT_TRUE(rig.engine.tryAgain("op_1", kNow + 200));
  rig.pump(kNow + 200);
  EXPECT_FALSE(errorOf(*rig.op("op_1")));
  EXPECT_EQ(*rig.op("op_1")->payload->get("expectedVersion"), json::Value(8));
  Command again = rig.take("/ops");
  EXPECT_EQ(*(*again.body.get("ops")->asArray())[0].get("id"), json::Value("op_1"));
}

// Discarding an id not in the outbox returns false; discarding op_1 removes it together with its
// local event e_1 and pulls a full snapshot to restore the item.
TEST(Engine, DiscardingAFailedChangeDropsItAndFetchesTheItemWhole) {
  Rig rig;
  rig.start();
  rig.settle();
  store::PendingOp op = operation("op_1", "i_1", "done");
  op.localEventId = "e_1";
  setError(op, "Not yours.");
  rig.addPending(op);
  EXPECT_FALSE(rig.engine.discard("op_9", kNow));
  ASSERT_TRUE(rig.engine.discard("op_1", kNow));
  rig.pump();
  EXPECT_FALSE(rig.op("op_1"));
  for (const auto& e : *rig.store.get().events) EXPECT_NE(e.id, "e_1");
  EXPECT_TRUE(rig.asked("/sync?since=-1"));
}

// A reaction refused with 403 is dropped without a message and its entry vanishes from the
// reactions field.
TEST(Engine, AFailedReactionVanishesAndAFailedClaimGoesBack) {
  Rig rig;
  rig.start();
  rig.settle();
  rig.store.set(store::Patch{}.field(
      "reactions", json::Array{json::Value(json::Object{{"replyEventId", "e_2"}, {"personId", "p_me"}, {"emoji", "👍"}})}));
  store::PendingOp reaction = operation("op_r", "i_2", "set_reaction");
  reaction.payload = json::Object{{"replyEventId", "e_2"}, {"emoji", "👍"}, {"active", true}};
  rig.addPending(reaction);
  rig.engine.wake(kNow);
  rig.pump();
  rig.reply(rig.take("/ops"), 403, json::Object{{"error", "No."}});
  EXPECT_FALSE(rig.op("op_r"));
  EXPECT_EQ(rig.store.get().fields.get("reactions")->asArray()->size(), 0u);
  EXPECT_FALSE(rig.said("No.")) << "no message for a reaction";

  // The claim case keeps two copies: the store holds the claimed item, owned by p_me and one
  // version ahead, while claimBase keeps the unowned copy from before the claim.
  domain::Item base = *rig.item("i_1");
  base.ownerId = std::nullopt;
  domain::Item claimed = base;
  claimed.ownerId = "p_me";
  claimed.version = base.version + 1;
  std::vector<domain::Item> items = *rig.store.get().items;
  items[0] = claimed;
  store::Patch p;
  p.items = store::share(items);
  rig.store.set(p);
  store::PendingOp claim = operation("op_c", "i_1", "claim");
  claim.extra.set("claimBase", domain::toJson(base));
  rig.addPending(claim);
  rig.engine.wake(kNow + 1000);
  rig.pump(kNow + 1000);
  // A 409 puts the claimBase copy back, so the owner returns to none, and the refusal's words are
  // shown.
  rig.reply(rig.take("/ops"), 409, json::Object{{"error", "Someone else is responsible for this."}}, kNow + 1000);
  EXPECT_EQ(rig.item("i_1")->ownerId, std::nullopt);
  EXPECT_TRUE(rig.said("Someone else is responsible for this."));
}

TEST(Engine, AClarifiedCreateGoesAgainWithTheSubjectAlreadyChosen) {
  Rig rig;
  rig.start();
  rig.settle();
  // A create goes to /items with the item's id; its null clarifyingAreaId and dueAt are sent as
  // JSON nulls, while routeAfterCreate holds the subject to use if the service asks.
  store::PendingOp create = operation("op_n", "i_new", "create");
  create.payload = json::Object{{"body", "Need chairs"}, {"urgent", false}, {"visibility", "public"},
                                {"clarifyingAreaId", nullptr}, {"dueAt", nullptr}};
  create.routeAfterCreate = "a_2";
  rig.store.addItem(item("i_new", "a_1", "p_me"), {});
  rig.addPending(create);
  rig.engine.wake(kNow);
  rig.pump();
  Command first = rig.take("/items");
  EXPECT_EQ(*first.body.get("id"), json::Value("i_new"));
  EXPECT_EQ(*first.body.get("dueAt"), json::Value());
  // A clarify answer is not an error: the operation stays, waiting to be sent again.
  rig.reply(first, 200, json::Object{{"kind", "clarify"}, {"question", "Which team?"}, {"options", json::Array{}}});
  EXPECT_FALSE(errorOf(*rig.op("op_n")));
  // Answering the pull at cursor 5 frees the engine to resend on its next wake.
  rig.reply(rig.take("/sync"), 200, syncBody(5, false));
  rig.engine.wake(kNow + 1000);
  rig.pump(kNow + 1000);
  Command again = rig.take("/items");
  // The second send fills clarifyingAreaId from routeAfterCreate, so the question is not asked
  // again.
  EXPECT_EQ(*again.body.get("clarifyingAreaId"), json::Value("a_2"));
  domain::Item routed = item("i_new", "a_2", "p_me");
  routed.version = 6;
  // A routed answer removes the operation and stores the returned item at version 6.
  rig.reply(again, 200, json::Object{{"kind", "routed"}, {"item", domain::toJson(routed)}}, kNow + 1000);
  EXPECT_FALSE(rig.op("op_n"));
  EXPECT_EQ(rig.item("i_new")->version, 6);
  EXPECT_TRUE(rig.asked("/sync")) << "a create forces a pull in its tick";
}

}  // namespace
