// Creating items and applying operations: routing outcomes, every kind's
// result, idempotent ids, stale versions and who may read what.
#include "api_fixture.hpp"

namespace veltrin::service {
namespace {

using testing::ApiTest;
using testing::Reply;

class ItemsTest : public ApiTest {
protected:
  // Sends a request from the Box and returns the answer.
  json::Value send(std::string_view person, std::string_view id, std::string_view body, std::string_view extra = "") {
    // The fixed members make the request non-urgent and public with no chosen subject; `extra` is
    // spliced in just before the closing brace, so it must begin with a comma, as in
    // `,"dueAt":null`, and ids and bodies are pasted in unescaped.
    return ok("POST", "/items", person,
              R"({"id":")" + std::string(id) + R"(","body":")" + std::string(body) + R"(","urgent":false,)" +
                  R"("visibility":"public","clarifyingAreaId":null)" + std::string(extra) + "}");
  }

  // One operation as `person`; returns its result.
  json::Value op(std::string_view person, std::string_view id, std::string_view itemId, std::string_view kind,
                 std::string_view payload) {
    // The single operation is wrapped in an ops array with a fixed clientAt, and `payload` is
    // inserted as raw text, so it must already be a JSON value such as "{}".
    json::Value answer = ok("POST", "/ops", person,
                            R"({"ops":[{"id":")" + std::string(id) + R"(","itemId":")" + std::string(itemId) +
                                R"(","kind":")" + std::string(kind) + R"(","payload":)" + std::string(payload) +
                                R"(,"clientAt":"2026-03-10T07:00:00.000Z"}]})");
    const json::Value* results = answer.get("results");
    // Only the first result is returned; a missing, non-array or empty results member gives a
    // default-constructed json::Value instead.
    return results && results->asArray() && !results->asArray()->empty() ? results->asArray()->front() : json::Value();
  }

  // Gives an empty string when there is no status or it is not a string, so a malformed result
  // fails the comparison rather than crashing.
  static std::string status(const json::Value& result) {
    const json::Value* s = result.get("status");
    return s && s->asString() ? *s->asString() : "";
  }
  static std::int64_t version(const json::Value& item) { return item.get("version")->asInteger().value_or(-1); }
  // Null when the event has no data object or data has no operationId; tests read null as the id
  // being withheld from that reader.
  static const json::Value* operationIdOf(const json::Value& event) {
    const json::Value* data = event.get("data");
    return data ? data->get("operationId") : nullptr;
  }
  static std::string state(const json::Value& item) { return *item.get("state")->asString(); }

  // A request routed to the shared "Office" subject, delivered at once.
  std::string urgentOfficeItem(std::string_view id, std::string_view visibility = "public") {
    // Posted by p_ben, so p_ben is the sender of every item this helper makes; a_shared is chosen
    // outright, so no clarification step happens.
    json::Value routed = ok("POST", "/items", "p_ben",
                            R"({"id":")" + std::string(id) + R"(","body":"The office printer is out of toner",)" +
                                R"("urgent":true,"visibility":")" + std::string(visibility) +
                                R"(","clarifyingAreaId":"a_shared"})");
    // EXPECT rather than ASSERT: a failed routing is reported, but the id is still returned and
    // the test goes on.
    EXPECT_EQ(*routed.get("kind")->asString(), "routed");
    return std::string(id);
  }
};

TEST_F(ItemsTest, ARequestIsRoutedToItsSubjectAndWaitsForTheWindow) {
  // The explicit null dueAt is echoed back on the item below.
  json::Value routed = send("p_ann", "i_saw", "The saw in the workshop needs a new blade", R"(,"dueAt":null)");
  ASSERT_EQ(*routed.get("kind")->asString(), "routed") << json::dump(routed);
  const json::Value& item = *routed.get("item");
  EXPECT_EQ(*item.get("areaId")->asString(), "a_workshop");
  EXPECT_EQ(*item.get("ownerId")->asString(), "p_ben");
  EXPECT_EQ(state(item), "scheduled");
  EXPECT_EQ(*routed.get("ownerName")->asString(), "Ben Birch");
  EXPECT_EQ(*routed.get("areaName")->asString(), "Workshop");
  // The next company window after 08:00 local is 09:00 local (08:00 UTC).
  EXPECT_EQ(*routed.get("arrivesAt")->asString(), "2026-03-10T08:00:00.000Z");
  EXPECT_TRUE(item.get("dueAt")->isNull());
  // The version is the company's cursor.
  json::Value sync = ok("GET", "/sync?since=-1", "p_ann");
  EXPECT_EQ(version(item), sync.get("cursor")->asInteger().value());

  // The same id again is the same request.
  json::Value again = send("p_ann", "i_saw", "The saw in the workshop needs a new blade");
  EXPECT_EQ(*again.get("kind")->asString(), "routed");
  EXPECT_EQ(version(*again.get("item")), version(item));
  EXPECT_EQ(ids(ok("GET", "/sync?since=-1", "p_ann").get("items")).size(), 1u);
}

TEST_F(ItemsTest, UnclearWorkIsHeldAndAChosenSubjectRoutesItThen) {
  // With no chosen subject and a vague body, the router may hold the item or ask the sender to
  // clarify; either kind passes.
  json::Value held = send("p_ann", "i_vague", "Something about the thing we said");
  std::string kind = *held.get("kind")->asString();
  ASSERT_TRUE(kind == "held" || kind == "clarify") << json::dump(held);
  // Re-sending the same id, even with an unknown extra member, still does not route it; only a
  // clarifyingAreaId does.
  json::Value routed = send("p_ann", "i_vague", "Something about the thing we said", R"(,"x":1)");
  EXPECT_NE(*routed.get("kind")->asString(), "routed");
  // The same id with a_workshop chosen turns the held request into one routed to that subject.
  json::Value chosen = ok("POST", "/items", "p_ann",
                          R"({"id":"i_vague","body":"Something about the thing we said","urgent":false,)"
                          R"("visibility":"public","clarifyingAreaId":"a_workshop"})");
  ASSERT_EQ(*chosen.get("kind")->asString(), "routed") << json::dump(chosen);
  EXPECT_EQ(*chosen.get("item")->get("areaId")->asString(), "a_workshop");
}

TEST_F(ItemsTest, TheSubjectASenderChoosesTeachesTheRouterAtOnce) {
  const std::string body = "The kiln is overheating again";
  json::Value first = send("p_ann", "i_kiln1", body);
  // The first send must not be routed, so the router starts out not knowing this wording.
  ASSERT_NE(*first.get("kind")->asString(), "routed") << json::dump(first);
  // Choosing a_workshop for i_kiln1 routes it and teaches the router the pairing.
  ok("POST", "/items", "p_ann",
     R"({"id":"i_kiln1","body":")" + body + R"(","urgent":false,"visibility":"public","clarifyingAreaId":"a_workshop"})");
  // Different wording of the same topic: the router may route it outright or only offer choices,
  // and either way a_workshop must come first.
  json::Value next = send("p_ann", "i_kiln2", "Kiln overheating since this morning");
  const std::string kind = *next.get("kind")->asString();
  if (kind == "routed") {
    EXPECT_EQ(*next.get("item")->get("areaId")->asString(), "a_workshop");
  } else {
    ASSERT_EQ(kind, "clarify") << json::dump(next);
    EXPECT_EQ(*next.get("options")->asArray()->front().get("areaId")->asString(), "a_workshop");
  }
}

TEST_F(ItemsTest, ARestartedServiceRoutesWithWhatItsRouterLearned) {
  // Taught through the API: the sender chooses the subject of unclear work.
  const std::string body = "The kiln is overheating again";
  ASSERT_NE(*send("p_ann", "i_kiln1", body).get("kind")->asString(), "routed");
  ok("POST", "/items", "p_ann",
     R"({"id":"i_kiln1","body":")" + body + R"(","urgent":false,"visibility":"public","clarifyingAreaId":"a_workshop"})");

  // A new service process on the same database: its router has learned
  // nothing yet, and is taught from the stored work.
  Api restarted(*storage_, clock_, defaultHost());
  // HTTP/1.1 request built by hand and handed straight to the new Api; prepare_payload below fills
  // in Content-Length from the body.
  Request request{http::verb::post, "/items", 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::authorization, "Bearer " + tokens_.at("p_ann"));
  request.set(http::field::content_type, "application/json");
  request.body() =
      R"({"id":"i_kiln2","body":"Kiln overheating since this morning","urgent":false,"visibility":"public",)"
      R"("clarifyingAreaId":null})";
  request.prepare_payload();
  // handle returns an optional, so its presence is asserted before the reply is read.
  std::optional<Response> reply = restarted.handle(request);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->result_int(), 200u) << reply->body();
  json::Value next = json::parse(reply->body()).value_or(json::Value());
  // Routing with no chosen subject shows that the new process rebuilt its router from stored work,
  // since it never saw the teaching request.
  ASSERT_EQ(*next.get("kind")->asString(), "routed") << json::dump(next);
  EXPECT_EQ(*next.get("item")->get("areaId")->asString(), "a_workshop");
}

TEST_F(ItemsTest, RequestsAreRefusedWithTheirReason) {
  // A whitespace-only body and one of 4001 characters are well-formed requests, answered with kind
  // refused rather than an HTTP error.
  EXPECT_EQ(*send("p_ann", "i_blank", "   ").get("kind")->asString(), "refused");
  EXPECT_EQ(*send("p_ann", "i_long", std::string(4001, 'a')).get("kind")->asString(), "refused");
  // p_cat names a_workshop, a subject p_cat's map does not show, and is refused even with urgent
  // and visibility left out.
  json::Value gone = ok("POST", "/items", "p_cat",
                        R"({"id":"i_c","body":"Look at the saw","clarifyingAreaId":"a_workshop"})");
  EXPECT_EQ(*gone.get("kind")->asString(), "refused");
  // Someone else's id is never theirs to see.
  send("p_ann", "i_mine", "The saw in the workshop needs a new blade");
  // Reusing another sender's id is refused and returns no item, so that item's contents are not
  // disclosed.
  json::Value taken = send("p_ben", "i_mine", "Mine now");
  EXPECT_EQ(*taken.get("kind")->asString(), "refused");
  EXPECT_EQ(taken.get("item"), nullptr);
  // Malformed shapes get HTTP 400 instead of a refused kind: a missing id, an id with a space, a
  // non-string body, an unknown visibility and a top-level array.
  for (std::string_view body : {R"({"body":"x"})", R"({"id":"i x","body":"x"})", R"({"id":"i_t","body":3})",
                                R"({"id":"i_t","body":"x","visibility":"secret"})", "[1]"})
    EXPECT_EQ(call("POST", "/items", "p_ann", body).status, 400u) << body;
}

TEST_F(ItemsTest, EachKindIsAppliedByTheStateMachine) {
  std::string id = urgentOfficeItem("i_toner");
  // Two owners share it: Ann claims it.
  json::Value claimed = op("p_ann", "op_claim", id, "claim", "{}");
  ASSERT_EQ(status(claimed), "applied") << json::dump(claimed);
  EXPECT_EQ(*claimed.get("item")->get("ownerId")->asString(), "p_ann");
  std::int64_t v = version(*claimed.get("item"));

  // The reply is expected to be applied even though expectedVersion 0 is older than v.
  json::Value replied = op("p_ann", "op_reply", id, "reply", R"({"expectedVersion":0,"body":"On it"})");
  EXPECT_EQ(status(replied), "applied");
  // v was read before p_ann's own reply, yet the snooze is applied, so the person's own change
  // does not make v stale.
  json::Value snoozed = op("p_ann", "op_snooze", id, "snooze",
                           R"({"expectedVersion":)" + std::to_string(v) +
                               R"(,"until":"2026-03-10T12:00:00.000Z","reason":"After lunch"})");
  EXPECT_EQ(status(snoozed), "applied") << json::dump(snoozed);
  EXPECT_EQ(state(*snoozed.get("item")), "snoozed");
  json::Value woken = op("p_ann", "op_wake", id, "wake", "{}");
  EXPECT_EQ(state(*woken.get("item")), "open");
  // A second snooze by the same person is refused with this exact sentence, even after a wake.
  json::Value again = op("p_ann", "op_snooze2", id, "snooze",
                         R"({"until":"2026-03-10T12:00:00.000Z","reason":"Again"})");
  EXPECT_EQ(status(again), "refused");
  EXPECT_EQ(*again.get("reason")->asString(), "You have snoozed this once. That is the limit.");

  json::Value retyped = op("p_ann", "op_retype", id, "retype", R"({"type":"question"})");
  EXPECT_EQ(*retyped.get("item")->get("type")->asString(), "question");
  // p_ben, the sender rather than the owner, changes the due time and it is applied.
  json::Value due = op("p_ben", "op_due", id, "change_due", R"({"dueAt":"2026-03-12T12:00:00.000Z"})");
  EXPECT_EQ(status(due), "applied") << json::dump(due);
  // A transfer by the current owner moves ownership and puts the item back to scheduled.
  json::Value handed = op("p_ann", "op_give", id, "transfer_owner", R"({"toOwnerId":"p_ben"})");
  EXPECT_EQ(status(handed), "applied") << json::dump(handed);
  EXPECT_EQ(*handed.get("item")->get("ownerId")->asString(), "p_ben");
  EXPECT_EQ(state(*handed.get("item")), "scheduled");

  json::Value done = op("p_ben", "op_done", id, "done", R"({"outcome":null})");
  EXPECT_EQ(status(done), "refused") << "not delivered to Ben yet: " << json::dump(done);
  // The sender may withdraw the scheduled item, which closes it as done.
  json::Value withdrawn = op("p_ben", "op_withdraw", id, "withdraw", "{}");
  EXPECT_EQ(status(withdrawn), "applied") << json::dump(withdrawn);
  EXPECT_EQ(state(*withdrawn.get("item")), "done");
  json::Value reopened = op("p_ben", "op_reopen", id, "reopen", R"({"reason":"Still empty"})");
  EXPECT_EQ(status(reopened), "applied") << json::dump(reopened);
  // A pin set by p_ben comes back in p_ben's full sync as pinnedItemIds.
  EXPECT_EQ(status(op("p_ben", "op_pin", id, "set_pin", R"({"pinned":true})")), "applied");
  EXPECT_EQ(ids(ok("GET", "/sync?since=-1", "p_ben").get("pinnedItemIds")), std::vector<std::string>{id});
  // An unknown kind is refused as a result, not as a failed request.
  EXPECT_EQ(status(op("p_ben", "op_bad", id, "frobnicate", "{}")), "refused");
}

TEST_F(ItemsTest, ReassignTellsItsThreeMeaningsApart) {
  // "Not mine" without a new owner: back to be routed.
  std::string first = urgentOfficeItem("i_first");
  op("p_ann", "op_c1", first, "claim", "{}");
  // Null areaId and toOwnerId mean the owner gives the work back, leaving it to be routed again.
  json::Value notMine = op("p_ann", "op_nm", first, "reassign", R"({"areaId":null,"toOwnerId":null})");
  ASSERT_EQ(status(notMine), "applied") << json::dump(notMine);
  EXPECT_EQ(state(*notMine.get("item")), "needs_routing");
  // The sender chooses a subject for it.
  json::Value chosen = op("p_ben", "op_choose", first, "reassign", R"({"areaId":"a_workshop"})");
  ASSERT_EQ(status(chosen), "applied") << json::dump(chosen);
  EXPECT_EQ(*chosen.get("item")->get("areaId")->asString(), "a_workshop");
  // An owner moves open work to another subject.
  std::string second = urgentOfficeItem("i_second");
  op("p_ann", "op_c2", second, "claim", "{}");
  // The owner of open work moves it to a_general directly.
  json::Value moved = op("p_ann", "op_move", second, "reassign", R"({"areaId":"a_general"})");
  ASSERT_EQ(status(moved), "applied") << json::dump(moved);
  EXPECT_EQ(*moved.get("item")->get("areaId")->asString(), "a_general");
  // Nobody else may choose for the sender.
  std::string third = urgentOfficeItem("i_third");
  op("p_ann", "op_c3", third, "claim", "{}");
  op("p_ann", "op_nm3", third, "reassign", R"({"areaId":null})");
  // p_ann gave the work back at op_nm3 and is not its sender, so choosing its subject is refused.
  EXPECT_EQ(status(op("p_ann", "op_ch3", third, "reassign", R"({"areaId":"a_workshop"})")), "refused");
}

TEST_F(ItemsTest, ARepeatedOperationIdIsTheSameOperation) {
  std::string id = urgentOfficeItem("i_dup");
  json::Value first = op("p_ann", "op_once", id, "reply", R"({"body":"Once"})");
  ASSERT_EQ(status(first), "applied");
  // The same operation id and payload a second time answers duplicate and stores nothing new.
  json::Value second = op("p_ann", "op_once", id, "reply", R"({"body":"Once"})");
  EXPECT_EQ(status(second), "duplicate");
  json::Value sync = ok("GET", "/sync?since=-1", "p_ann");
  int replies = 0;
  // Counts reply events in the full sync to show only one was stored.
  for (const auto& e : *sync.get("events")->asArray())
    if (*e.get("kind")->asString() == "reply") ++replies;
  EXPECT_EQ(replies, 1);
  // Another person reusing it learns nothing.
  json::Value stolen = op("p_ben", "op_once", id, "reply", R"({"body":"Mine"})");
  EXPECT_EQ(status(stolen), "refused");
}

TEST_F(ItemsTest, AStaleVersionIsSuperseded) {
  std::string id = urgentOfficeItem("i_stale");
  json::Value seen = op("p_ann", "op_reply0", id, "reply", R"({"body":"Looking"})");
  std::int64_t before = version(*seen.get("item"));
  // Ben changes the item after Ann's copy.
  ASSERT_EQ(status(op("p_ben", "op_ben", id, "claim", "{}")), "applied");
  // The claim carries the version from before p_ben's claim; it is superseded, and the answer
  // carries a reason and the current item with p_ben as owner.
  json::Value late = op("p_ann", "op_late", id, "claim", R"({"expectedVersion":)" + std::to_string(before) + "}");
  EXPECT_EQ(status(late), "superseded");
  EXPECT_FALSE(late.get("reason")->asString()->empty());
  EXPECT_EQ(*late.get("item")->get("ownerId")->asString(), "p_ben");
  // Ann's own later changes never make her copy stale.
  json::Value mine = op("p_ben", "op_ben2", id, "reply", R"({"body":"Done soon"})");
  // now is the version after op_ben2; after one more change by p_ben, done with expectedVersion
  // now + 1 is expected to be applied.
  std::int64_t now = version(*mine.get("item"));
  op("p_ben", "op_ben3", id, "reply", R"({"body":"And more"})");
  EXPECT_EQ(status(op("p_ben", "op_ben4", id, "done",
                      R"({"expectedVersion":)" + std::to_string(now + 1) + R"(,"outcome":null})")),
            "applied");
}

TEST_F(ItemsTest, PrivateWorkAndCollaboratorsSeeOnlyWhatTheyMay) {
  std::string secret = urgentOfficeItem("i_private", "private");
  // A public item in a_invoices, the only subject p_cat's map shows.
  json::Value invoice = ok("POST", "/items", "p_ann",
                           R"({"id":"i_invoice","body":"Invoice 17 is unpaid","urgent":true,"visibility":"public",)"
                           R"("clarifyingAreaId":"a_invoices"})");
  ASSERT_EQ(*invoice.get("kind")->asString(), "routed");
  ASSERT_EQ(status(op("p_ann", "op_reply_inv", "i_invoice", "reply", R"({"body":"Please check"})")), "applied");

  // The collaborator reads only the invoice; the private item is for its
  // sender and the subject's owners.
  json::Value cat = ok("GET", "/sync?since=-1", "p_cat");
  EXPECT_EQ(ids(cat.get("readableItemIds")), std::vector<std::string>{"i_invoice"});
  EXPECT_EQ(ids(cat.get("items")), std::vector<std::string>{"i_invoice"});
  for (const auto& e : *cat.get("events")->asArray()) {
    EXPECT_EQ(*e.get("itemId")->asString(), "i_invoice");
    // Never another person's operation id.
    EXPECT_EQ(operationIdOf(e), nullptr);
  }
  // Replying to the private item is refused, and a claim on it returns no item, so its contents
  // stay hidden.
  EXPECT_EQ(status(op("p_cat", "op_peek", secret, "reply", R"({"body":"hi"})")), "refused");
  EXPECT_EQ(op("p_cat", "op_peek2", secret, "claim", "{}").get("item"), nullptr);

  // Another company sees none of it.
  json::Value dan = ok("GET", "/sync?since=-1", "p_dan");
  EXPECT_TRUE(dan.get("items")->asArray()->empty());
  EXPECT_EQ(status(op("p_dan", "op_x", "i_invoice", "claim", "{}")), "refused");
  // The sender's own reply keeps its operation id for the sender.
  bool found = false;
  json::Value ann = ok("GET", "/sync?since=-1", "p_ann");
  // Looks through p_ann's events for the operation id she used on the invoice reply.
  for (const auto& e : *ann.get("events")->asArray())
    if (const json::Value* opId = operationIdOf(e)) found = found || *opId->asString() == "op_reply_inv";
  EXPECT_TRUE(found);
}

TEST_F(ItemsTest, ReceiptsAndDiffsFollowTheCursor) {
  std::string id = urgentOfficeItem("i_rcpt");
  json::Value base = ok("GET", "/sync?since=-1", "p_ann");
  // The full answer's cursor, taken before p_ben's reply, is the base for the diff.
  auto cursor = base.get("cursor")->asInteger().value();
  json::Value reply = op("p_ben", "op_r", id, "reply", R"({"body":"Any news?"})");
  json::Value diff = ok("GET", "/sync?since=" + std::to_string(cursor), "p_ann");
  EXPECT_EQ(ids(diff.get("items")), std::vector<std::string>{id});
  std::string replyId;
  for (const auto& e : *diff.get("events")->asArray())
    if (*e.get("kind")->asString() == "reply") replyId = *e.get("id")->asString();
  ASSERT_FALSE(replyId.empty());
  // One real reply id and one unknown id: only the real one is accepted, and changed reports that
  // a receipt was stored.
  json::Value receipt = ok("POST", "/reply-receipts", "p_ann", R"({"eventIds":[")" + replyId + R"(","nope"],"kind":"read"})");
  EXPECT_EQ(ids(receipt.get("accepted")), std::vector<std::string>{replyId});
  EXPECT_EQ(receipt.get("changed")->asBool(), true);
  // p_ben, the reply's author, sees a single receipt with readAt set.
  json::Value ben = ok("GET", "/sync?since=-1", "p_ben");
  ASSERT_EQ(ben.get("replyReceipts")->asArray()->size(), 1u);
  EXPECT_FALSE(ben.get("replyReceipts")->asArray()->front().get("readAt")->isNull());
  EXPECT_EQ(ids(ok("GET", "/sync?since=-1", "p_ann").get("readReplyIds")), std::vector<std::string>{replyId});
  // Own replies take no receipts.
  EXPECT_TRUE(ids(ok("POST", "/reply-receipts", "p_ben", R"({"eventIds":[")" + replyId + R"("],"kind":"read"})")
                      .get("accepted"))
                  .empty());
  // A notification reached Ann, whose claim the item awaits.
  EXPECT_FALSE(ok("GET", "/sync?since=-1", "p_ann").get("notifications")->asArray()->empty());
}

}  // namespace
}  // namespace veltrin::service
