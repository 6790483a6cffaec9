// The status panel and actions of an item's page, and the changes the page
// prepares through the state machine on the store's latest item.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/item/operations.hpp"
#include "veltrin/item/page.hpp"
#include "veltrin/item/panel.hpp"

using namespace veltrin;
using namespace veltrin::store::testing;
using domain::ItemState;
using domain::ItemType;

namespace {

// The viewer p_me with both flags set. Tests below clear the second flag to stand for a
// deactivated person and the third for a collaborator.
item::Viewer me() { return {"p_me", true, true}; }

// Builds i_1 in a_1 with p_me and p_bo as eligible owners. Only a scheduled item is left
// undelivered; every other state gets a delivery a day ago.
domain::Item shaped(std::string sender, std::optional<std::string> owner, ItemState state,
                    ItemType type = ItemType::request) {
  auto i = store::testing::item("i_1", "a_1", std::move(sender));
  i.ownerId = std::move(owner);
  i.state = state;
  i.type = type;
  i.eligibleOwnerIds = std::vector<std::string>{"p_me", "p_bo"};
  i.deliveredAt = state == ItemState::scheduled ? std::nullopt : std::optional<std::string>(at(-kDay));
  return i;
}

// Replaces company()'s items with this single item, so that prepareIntent finds i_1 as the store's
// latest copy.
store::State withItem(domain::Item i) {
  store::State s = company();
  s.items = store::share(std::vector<domain::Item>{std::move(i)});
  return s;
}

// Prepares the intent on i_1 at kNow; the result holds either the changed item or the refusal
// sentence.
domain::Result prepare(const store::State& s, item::Intent intent, item::IntentArgs args = {}) {
  return item::prepareIntent(s, "i_1", intent, args, kNow, defaultHost());
}

}  // namespace

// Each row pairs an item with the single primary action p_me should see. A scheduled post can be
// claimed only by its own sender, and a question can be closed by its asker even while another
// person owns it.
TEST(ItemPanel, ExactlyOnePrimaryActionFitsTheState) {
  using item::PrimaryKind;
  struct Case {
    const char* what;
    domain::Item item;
    PrimaryKind kind;
    // Only decision rows ask for an outcome before closing.
    bool needsOutcome = false;
  };
  const std::vector<Case> cases = {
      {"unclaimed shared work I may take", shaped("p_bo", std::nullopt, ItemState::open), PrimaryKind::claim},
      {"my own scheduled post", shaped("p_me", std::nullopt, ItemState::scheduled), PrimaryKind::claim},
      {"someone else's scheduled post", shaped("p_bo", std::nullopt, ItemState::scheduled), PrimaryKind::none},
      {"mine, open", shaped("p_bo", "p_me", ItemState::open), PrimaryKind::done},
      {"mine, snoozed", shaped("p_bo", "p_me", ItemState::snoozed), PrimaryKind::done},
      {"my decision", shaped("p_bo", "p_me", ItemState::open, ItemType::decision), PrimaryKind::done, true},
      {"the question I asked", shaped("p_me", "p_bo", ItemState::open, ItemType::question), PrimaryKind::done},
      {"the request I sent", shaped("p_me", "p_bo", ItemState::open), PrimaryKind::none},
      {"someone else's", shaped("p_bo", "p_bo", ItemState::open), PrimaryKind::none},
      {"mine, done", shaped("p_bo", "p_me", ItemState::done), PrimaryKind::none},
  };
  for (const Case& c : cases) {
    // No operations are waiting in these rows.
    auto action = item::primaryAction(c.item, me(), {}, false);
    EXPECT_EQ(action.kind, c.kind) << c.what;
    EXPECT_EQ(action.needsOutcome, c.needsOutcome) << c.what;
  }
  // Deactivated people claim nothing; a waiting claim disables the button until it fails.
  auto open = shaped("p_bo", std::nullopt, ItemState::open);
  // The same unclaimed item that the first row offers to claim gives nothing once the viewer is no
  // longer active.
  EXPECT_EQ(item::primaryAction(open, {"p_me", false, true}, {}, false).kind, PrimaryKind::none);
  store::PendingOp claim{.id = "op_1", .itemId = "i_1", .kind = "claim"};
  std::vector<store::PendingOp> pending{claim};
  // operationsFor keeps the operations of i_1; a waiting claim disables the button.
  EXPECT_TRUE(item::primaryAction(open, me(), item::operationsFor(pending, "i_1"), false).disabled);
  // An error in extra marks the claim failed, which enables the button again.
  pending[0].extra.set("error", "Refused");
  EXPECT_FALSE(item::primaryAction(open, me(), item::operationsFor(pending, "i_1"), false).disabled);
}

TEST(ItemPanel, DecisionNeedsAnOutcomeAndTheAskerFinishesTheirQuestion) {
  auto decision = withItem(shaped("p_bo", "p_me", ItemState::open, ItemType::decision));
  // A decision closed without an outcome is refused with a sentence.
  auto refused = prepare(decision, item::Intent::done);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "A decision needs one line saying what was decided.");
  // The outcome is trimmed before it is stored, and the item moves to done.
  auto decided = prepare(decision, item::Intent::done, {.outcome = "  Ship on Monday  "});
  ASSERT_TRUE(decided) << decided.error();
  EXPECT_EQ(decided->item.outcome, "Ship on Monday");
  EXPECT_EQ(decided->item.state, ItemState::done);

  auto question = withItem(shaped("p_me", "p_bo", ItemState::open, ItemType::question));
  // The asker p_me may close a question that p_bo owns,
  EXPECT_TRUE(prepare(question, item::Intent::done));
  auto myDecision = withItem(shaped("p_me", "p_bo", ItemState::open, ItemType::decision));
  // but a decision sent by p_me and owned by p_bo may be closed only by its owner.
  EXPECT_EQ(prepare(myDecision, item::Intent::done, {.outcome = "Yes"}).error(), "Only the owner can close this.");
}

TEST(ItemPanel, ReopenIsOfferedToTheSenderOnceWithinSevenDays) {
  // Builds a done item owned by p_bo, closed `ago` before kNow, and sent by p_me unless another
  // sender is given.
  auto closed = [](std::int64_t ago, bool reopenedBefore, std::string sender = "p_me") {
    auto i = shaped(std::move(sender), "p_bo", ItemState::done);
    i.closedAt = at(-ago);
    i.hasReopened = reopenedBefore;
    return i;
  };
  EXPECT_TRUE(item::offersReopen(closed(kDay, false), me(), kNow));
  // The seven-day window includes its last instant; one unit later the offer is gone.
  EXPECT_TRUE(item::offersReopen(closed(7 * kDay, false), me(), kNow));
  EXPECT_FALSE(item::offersReopen(closed(7 * kDay + 1, false), me(), kNow));
  // An item reopened before, or one sent by someone else, is not offered.
  EXPECT_FALSE(item::offersReopen(closed(kDay, true), me(), kNow));
  EXPECT_FALSE(item::offersReopen(closed(kDay, false, "p_bo"), me(), kNow));

  // Reopening with text returns the item to open.
  auto reopened = prepare(withItem(closed(kDay, false)), item::Intent::reopen, {.text = "Still broken"});
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(reopened->item.state, ItemState::open);
  // A reopen prepared on the now open item is refused.
  EXPECT_EQ(prepare(withItem(reopened->item), item::Intent::reopen, {.text = "x"}).error(), "This is still open.");
  EXPECT_EQ(prepare(withItem(closed(kDay, true)), item::Intent::reopen, {.text = "Again"}).error(),
            "This has been reopened once. That is the limit.");
}

TEST(ItemPanel, ActionsFollowOwnershipStateAndWaitingOperations) {
  auto mine = shaped("p_bo", "p_me", ItemState::open);
  // The last argument says whether anyone else could take the item; it is true here.
  auto list = item::actionList(mine, me(), {}, true);
  // An open item that p_me owns offers every ordinary action and shows no waiting indicator.
  EXPECT_TRUE(list.give && list.move && list.snooze && list.notMine && list.pin && list.hide);
  EXPECT_FALSE(list.wake || list.withdraw || list.busy);
  EXPECT_FALSE(item::actionList(mine, {"p_me", true, false}, {}, true).move) << "collaborators move nothing";
  EXPECT_FALSE(item::actionList(mine, me(), {}, false).give) << "nobody to give it to";

  auto snoozed = shaped("p_bo", "p_me", ItemState::snoozed);
  // Marks the snooze as used. While snoozed, the item offers wake instead of snooze or give.
  snoozed.hasSnoozed = true;
  list = item::actionList(snoozed, me(), {}, true);
  EXPECT_TRUE(list.wake);
  EXPECT_FALSE(list.snooze || list.give);

  auto sent = shaped("p_me", "p_bo", ItemState::open);
  // Withdraw is offered to the sender only while the item is open.
  EXPECT_TRUE(item::actionList(sent, me(), {}, true).withdraw);
  sent.state = ItemState::done;
  EXPECT_FALSE(item::actionList(sent, me(), {}, true).withdraw);

  std::vector<store::PendingOp> pending{{.id = "op_1", .itemId = "i_1", .kind = "reply"}};
  // A waiting reply makes the list busy,
  EXPECT_TRUE(item::actionList(mine, me(), item::operationsFor(pending, "i_1"), true).busy);
  // but an operation marked localOnly does not count as waiting.
  pending[0].extra.set("localOnly", true);
  EXPECT_FALSE(item::actionList(mine, me(), item::operationsFor(pending, "i_1"), true).busy);
}

TEST(ItemPanel, StatusLineNamesTheScheduledOwnerElseTheQueueLine) {
  store::State s = company();
  auto scheduled = shaped("p_bo", "p_bo", ItemState::scheduled);
  const auto assigned = box::ReceiptStatus::assigned;
  // statusLine takes the item, the viewer, its operations, the people and a receipt status. A
  // scheduled item names its owner, whom company() calls Person followed by the id.
  auto line = item::statusLine(scheduled, me(), {}, *s.people, assigned);
  EXPECT_EQ(line.kind, item::StatusLineKind::scheduledFor);
  EXPECT_EQ(line.ownerName, "Person p_bo");

  auto open = shaped("p_bo", "p_me", ItemState::open);
  line = item::statusLine(open, me(), {}, *s.people, assigned);
  // An open item with no waiting work falls back to the queue's line, with_you for its owner.
  EXPECT_EQ(line.kind, item::StatusLineKind::queue);
  EXPECT_EQ(line.queue.kind, StatusKind::with_you);

  std::vector<store::PendingOp> pending{{.id = "op_1", .itemId = "i_1", .kind = "reassign"}};
  // A waiting reassign shows the receipt status passed in instead of the scheduled owner.
  line = item::statusLine(scheduled, me(), item::operationsFor(pending, "i_1"), *s.people, box::ReceiptStatus::scheduled);
  EXPECT_EQ(line.kind, item::StatusLineKind::receipt) << "a subject change waits";
  EXPECT_EQ(line.receipt, box::ReceiptStatus::scheduled);
  pending[0].kind = "done";
  // Changing the kind to done and adding an error shows that a failed operation also brings up the
  // receipt.
  pending[0].extra.set("error", "No.");
  EXPECT_EQ(item::statusLine(open, me(), item::operationsFor(pending, "i_1"), *s.people, box::ReceiptStatus::needs_attention).kind,
            item::StatusLineKind::receipt) << "a failed operation";
}

TEST(ItemOperations, GiveAndMoveHandTheItemToActiveOwners) {
  store::State s = withItem(shaped("p_bo", "p_me", ItemState::open));
  auto areas = *s.areas;
  // The item's subject a_1 gets both people as owners, and a second subject a_shared lists them
  // too, with p_bo first.
  areas[0].ownerIds = std::vector<std::string>{"p_me", "p_bo"};
  areas.push_back(area("a_shared", "p_bo"));
  areas.back().ownerIds = std::vector<std::string>{"p_bo", "p_me"};
  s.areas = store::share(areas);

  // Giving to p_bo schedules the item for later delivery instead of handing it over at once.
  auto given = prepare(s, item::Intent::give, {.personId = "p_bo"});
  ASSERT_TRUE(given) << given.error();
  EXPECT_EQ(given->item.ownerId, "p_bo");
  EXPECT_EQ(given->item.state, ItemState::scheduled);
  EXPECT_GT(*parseInstant(given->item.deliverAt), kNow);
  // The current owner p_me is not a valid recipient.
  EXPECT_EQ(prepare(s, item::Intent::give, {.personId = "p_me"}).error(), "Choose another active owner of this subject.");

  // Moving to a subject with two owners leaves the item unclaimed, with eligible owners in the
  // subject's own order.
  auto moved = prepare(s, item::Intent::move, {.areaId = "a_shared"});
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->item.areaId, "a_shared");
  EXPECT_FALSE(moved->item.ownerId.has_value()) << "two owners share it unclaimed";
  EXPECT_EQ(domain::eligibleOwnersOf(moved->item), (std::vector<std::string>{"p_bo", "p_me"}));
  // A subject id that is not in the store is refused with SUBJECT_GONE.
  EXPECT_EQ(prepare(s, item::Intent::move, {.areaId = "a_missing"}).error(), item::SUBJECT_GONE);
}

TEST(ItemPage, ModelAndCopyForAiComeFromTheStore) {
  // A Core over the default host; the state is pushed into its store and read back through the
  // item.page call.
  Core core(defaultHost());
  auto i = shaped("p_bo", "p_me", ItemState::open);
  i.body = "Order paper";
  i.outcome = std::nullopt;
  store::State s = withItem(i);
  auto claimed = event("e_claim", "i_1", domain::EventKind::claimed, "p_me");
  // The claim falls just after a day ago, before both replies, and withYouAfter points at it.
  claimed.createdAt = at(-kDay + 1000);
  auto r1 = event("e_r1", "i_1", domain::EventKind::reply, "p_bo", "Any news?\nWe are out.");
  r1.createdAt = at(-60'000);
  auto r2 = event("e_r2", "i_1", domain::EventKind::reply, "p_me", "Ordered.");
  r2.createdAt = at(0);
  s.events = store::share(std::vector<domain::ItemEvent>{claimed, r1, r2});
  // The patch sets only people, areas, items, events and meId.
  core.store.set(store::Patch{.people = s.people, .areas = s.areas, .items = s.items, .events = s.events, .meId = s.meId});

  // Calls item.page with JSON arguments and gets a JSON answer whose ok member is the model.
  std::string answer = call(core, "item.page", R"({"id":"i_1","now":1741608000000})");
  auto page = json::parse(answer);
  ASSERT_TRUE(page) << answer;
  const json::Value& model = *page->get("ok");
  EXPECT_EQ(*model.get("withYouAfter")->asString(), "e_claim");
  EXPECT_EQ(*model.get("primary")->get("kind")->asString(), "done");
  EXPECT_EQ(model.get("replies")->asInteger(), 2);
  EXPECT_EQ(*model.get("newestReply")->get("id")->asString(), "e_r2");
  // The seen key joins the company id, the viewer and the item with colons.
  EXPECT_EQ(*model.get("seenKey")->asString(), "c_1:p_me:i_1");

  // copyForAi writes a header, the body, and each reply as a bulleted line. The later lines of a
  // multi-line reply are indented by two spaces.
  EXPECT_EQ(item::copyForAi(core.store.visible(), "i_1"),
            "Post from Person p_bo \u00B7 Subject: Subject a_1\n\nOrder paper\n\nReplies:\n"
            "- Person p_bo: Any news?\n  We are out.\n- Person p_me: Ordered.");
  // An unknown id answers a null model rather than an error.
  EXPECT_EQ(call(core, "item.page", R"({"id":"i_nope","now":0})"), R"({"ok":null})");
}

TEST(ItemPage, TitleIsCutTo600CharactersWithoutSplittingOne) {
  // Text under the limit is returned as it is.
  EXPECT_EQ(item::cutText("short", 600), "short");
  std::string long601(601, 'a');
  // A text of 601 characters keeps its first 600 and gains an ellipsis.
  EXPECT_EQ(item::cutText(long601, 600), std::string(600, 'a') + "\u2026");
  std::string astral = std::string(599, 'a') + "\xF0\x9F\x98\x80";  // 599 + an emoji of two units
  // Cutting at 600 units would split the emoji, so the cut backs up to 599 units before the
  // ellipsis is added.
  EXPECT_EQ(item::cutText(astral + "b", 600), std::string(599, 'a') + "\u2026");
}
