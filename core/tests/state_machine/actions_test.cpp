// Every action of the item state machine, one table: each row starts from a
// delivered, owned request, changes what the row needs, acts, and states the
// refusal or the patch and event it expects. Rows for one action follow its
// checks in order; rows that break several checks at once show which wins.
#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/instant.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

// kNowMs is the millisecond form of kNow; canReopenItem is handed kNowMs while rows store times
// made from kNow and at(), so the two must stay in step.
constexpr const char* kNow = "2025-03-10T12:00:00.000Z";
constexpr std::int64_t kNowMs = 1741608000000;
// Every window in the table is built from kDay: a snooze may run exactly to the chosen deadline
// two days ahead but not a millisecond past it, while an inferred date lets it reach nine days; an
// FYI closes by itself exactly seven days after delivery, a millisecond sooner is too early, and
// an unreadable delivery time never counts as old.
constexpr std::int64_t kDay = 86'400'000;

// Formats kNowMs plus an offset as an instant, e.g. at(-kDay) is one day before kNow.
std::string at(std::int64_t offsetMs) { return formatInstant(kNowMs + offsetMs); }

// An open request from p_s, routed to a_1, held by p_o; p_x is a second owner.
Item baseItem() {
  Item i;
  i.id = "i_1";
  i.companyId = "c_1";
  // Most rows keep the request type. FYI rows show that an FYI is never assigned, nudged or
  // escalated, closes by itself seven days after delivery, and closes when its owner sees it; its
  // sender cannot close it by seeing it, and an FYI already done is left alone.
  i.type = ItemType::request;
  i.body = "Fix the printer";
  // p_s, the sender, is the only one who withdraws or reopens; they may close their request but
  // not a decision, may reply even when the context does not vouch for them as a member, and may
  // retype the item or change its date like the owner.
  i.senderId = "p_s";
  // Rows reset ownerId to make shared work: an eligible owner may then claim it and the system may
  // assign it to p_x, but not to p_q, who is not on the eligible list; owned or undelivered work
  // is refused before that choice is checked.
  i.ownerId = "p_o";
  // p_x is eligible but not the owner, the actor most rows use to show what only the owner may do.
  i.eligibleOwnerIds = std::vector<std::string>{"p_o", "p_x"};
  i.claimedAt = at(-kDay);
  i.areaId = "a_1";
  i.fallbackOwnerId = "p_f";
  // Rows that need a snooze set state, snoozedUntil and hasSnoozed together. The timer's wake and
  // the owner's wakeNow both refuse an open item; wake writes no event, and wakeNow clears
  // snoozedUntil but keeps hasSnoozed, so a second snooze stays refused.
  i.state = ItemState::open;
  // changeDue reads the new date and requires it to lie after now before looking at state or
  // people, so a bare date, month 13 or a time one second before now is refused even on closed
  // work; an accepted date is stored exactly as written, offset and fraction included.
  i.dueAt = at(2 * kDay);
  // false marks a chosen date: retype keeps it, snooze cannot pass it, nudge and escalation on a
  // passed deadline act on it, and changeDue without a version refuses to move it. Rows set true
  // for the opposite, and correcting an inferred date clears the flag and records from as null.
  i.dueIsInferred = false;
  // Delivery a day ago makes the item delivered; rows clearing deliveredAt test the undelivered
  // refusals of markDone, claim, assignUnclaimed and autoCloseFyi, and deliver turns a scheduled
  // item open with deliveredAt set to now and a null actor.
  i.deliverAt = at(-kDay);
  i.deliveredAt = at(-kDay);
  i.routingId = "r_1";
  // transferOwner and changeDue are passed 3 as the expected version; 2 is refused as stale before
  // any other check, even on closed work with an unreadable date. Each successful change expects
  // version 4.
  i.version = 3;
  i.createdAt = at(-2 * kDay);
  i.updatedAt = at(-kDay);
  return i;
}

// The eventId lambda owns its own counter, so each context numbers its events from e_1; member
// sets companyMember, which the reply and transfer rows turn off.
ActionContext context(Nullable<std::string> actor, bool member = true) {
  ActionContext ctx;
  ctx.actorId = std::move(actor);
  ctx.companyMember = member;
  ctx.now = kNow;
  ctx.eventId = [n = 0]() mutable { return "e_" + std::to_string(++n); };
  return ctx;
}

using Patch = std::function<void(Item&)>;
using Act = std::function<Result(const Item&, const ActionContext&)>;

// A table row: setup alters the base item, actor and member fill the context, and act runs the
// action. The expected answer is a refusal text, a noop, or a patch with an optional event.
struct Case {
  std::string_view name;
  Patch setup;
  Nullable<std::string> actor;
  Act act;
  // Exactly one of these describes the answer.
  std::string_view refusal = {};
  Patch patch = nullptr;  // a change: what differs besides version and updatedAt
  // The one event written, without id, itemId and createdAt; empty: none.
  std::string_view event = {};
  // Success with the item returned unchanged and no events, as for closing or claiming twice.
  bool noop = false;
  // false runs the action for someone the context does not vouch for as a company member: an
  // outsider's reply is refused, the sender's reply still goes through, and a former member's
  // transfer is refused.
  bool member = true;
};

// As a setup it leaves the base item alone; as a patch it expects only the version bump and new
// updatedAt, which is all a reply or a nudge changes.
const Patch same = [](Item&) {};

// Builds an event expectation's JSON text for comparison.
std::string eventSummary(const ItemEvent& e) {
  // The runner checks id, itemId and createdAt separately, so they are removed and the row's text
  // compares actor, kind, body and data.
  json::Value v = toJson(e);
  json::Object* o = v.asObject();
  o->erase("id");
  o->erase("itemId");
  o->erase("createdAt");
  return json::dump(v);
}

// One character past the 500 limit, used for a reopen reason.
const std::string k501(501, 'x');

// markDone rows: a scheduled item is refused as undelivered before anyone's right to close is
// checked; a decision needs a non-blank outcome, where a no-break space and newline count as
// blank; the length check runs before trimming, so 499 letters plus two spaces, 501 characters, is
// refused although it trims to 499. A sender closing a snoozed request clears snoozedUntil and
// keeps the earlier outcome.
std::vector<Case> cases() {
  using S = ItemState;
  // withdraw checks the sender even before seeing that the item is already done; a decision
  // withdrawn with a blank outcome is given the outcome Withdrawn, a request none. reopen checks a
  // non-blank reason, its length, that the item is closed, the sender, the single reopen, that it
  // has a close time, and then its age: exactly seven days reopens, one millisecond more does not,
  // and a future or unreadable close time is refused.
  return {
      // ---- deliver ----
      {"deliver refuses unless scheduled", same, std::nullopt, deliver, "Only a scheduled item can be delivered."},
      {"deliver opens a scheduled item",
       [](Item& i) { i.state = S::scheduled; i.deliveredAt.reset(); }, std::nullopt, deliver, {},
       [](Item& i) { i.state = S::open; i.deliveredAt = kNow; },
       R"({"actorId":null,"kind":"delivered","body":null,"data":{}})"},

      // ---- markDone ----
      {"closing twice is harmless", [](Item& i) { i.state = S::done; i.closedAt = at(-1); }, "p_x",
       [](const Item& i, const ActionContext& c) { return markDone(i, std::nullopt, c); }, {}, nullptr, {}, true},
      {"undelivered work cannot close, before asking who acts", [](Item& i) { i.state = S::scheduled; }, "p_x",
       [](const Item& i, const ActionContext& c) { return markDone(i, "ok", c); },
       "This item has not been delivered yet."},
      {"a non-owner cannot close", same, "p_x",
       [](const Item& i, const ActionContext& c) { return markDone(i, "ok", c); }, "Only the owner can close this."},
      {"a sender cannot close their decision", [](Item& i) { i.type = ItemType::decision; }, "p_s",
       [](const Item& i, const ActionContext& c) { return markDone(i, "We buy", c); },
       "Only the owner can close this."},
      {"a decision needs an outcome", [](Item& i) { i.type = ItemType::decision; }, "p_o",
       [](const Item& i, const ActionContext& c) { return markDone(i, std::nullopt, c); },
       "A decision needs one line saying what was decided."},
      {"a blank outcome is no outcome", [](Item& i) { i.type = ItemType::decision; }, "p_o",
       [](const Item& i, const ActionContext& c) { return markDone(i, " \u00a0\n", c); },
       "A decision needs one line saying what was decided."},
      {"the outcome limit counts before trimming", same, "p_o",
       [](const Item& i, const ActionContext& c) { return markDone(i, std::string(499, 'x') + "  ", c); },
       "Keep the outcome under 500 characters."},
      {"the owner closes a decision with a trimmed outcome", [](Item& i) { i.type = ItemType::decision; }, "p_o",
       [](const Item& i, const ActionContext& c) { return markDone(i, "  We buy the red one \n", c); }, {},
       [](Item& i) { i.state = S::done; i.closedAt = kNow; i.outcome = "We buy the red one"; },
       R"({"actorId":"p_o","kind":"closed","body":"We buy the red one","data":{}})"},
      {"the sender closes a snoozed request, keeping the earlier outcome",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(kDay); i.hasSnoozed = true; i.outcome = "earlier"; },
       "p_s", [](const Item& i, const ActionContext& c) { return markDone(i, std::nullopt, c); }, {},
       [](Item& i) { i.state = S::done; i.closedAt = kNow; i.snoozedUntil.reset(); },
       R"({"actorId":"p_s","kind":"closed","body":null,"data":{}})"},

      // ---- withdraw ----
      {"only the sender withdraws, even when already done", [](Item& i) { i.state = S::done; }, "p_o", withdraw,
       "Only the person who sent this can withdraw it."},
      {"withdrawing twice is harmless", [](Item& i) { i.state = S::done; i.closedAt = at(-1); }, "p_s", withdraw, {},
       nullptr, {}, true},
      {"withdrawing a decision with no outcome says so",
       [](Item& i) { i.type = ItemType::decision; i.outcome = " "; }, "p_s", withdraw, {},
       [](Item& i) { i.state = S::done; i.closedAt = kNow; i.outcome = "Withdrawn"; },
       R"({"actorId":"p_s","kind":"closed","body":null,"data":{"withdrawn":true}})"},
      {"withdrawing held work stores no outcome",
       [](Item& i) { i.state = S::needs_routing; i.ownerId.reset(); i.areaId.reset(); }, "p_s", withdraw, {},
       [](Item& i) { i.state = S::done; i.closedAt = kNow; },
       R"({"actorId":"p_s","kind":"closed","body":null,"data":{"withdrawn":true}})"},

      // ---- reopen ----
      {"a reason comes first", same, "p_o",
       [](const Item& i, const ActionContext& c) { return reopen(i, "  ", c); }, "Add a reason for reopening."},
      {"a reason has a limit", same, "p_o",
       [](const Item& i, const ActionContext& c) { return reopen(i, k501, c); },
       "Keep the reason under 500 characters."},
      {"open work is not reopened", same, "p_o",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); }, "This is still open."},
      {"only the sender reopens", [](Item& i) { i.state = S::done; i.closedAt = at(-kDay); }, "p_o",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); },
       "Only the person who sent this can reopen it."},
      {"reopen is allowed once",
       [](Item& i) { i.state = S::done; i.closedAt = at(-kDay); i.hasReopened = true; }, "p_s",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); },
       "This has been reopened once. That is the limit."},
      {"no close time, no reopen", [](Item& i) { i.state = S::done; i.closedAt.reset(); }, "p_s",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); }, "This item has no close time."},
      {"one millisecond past seven days", [](Item& i) { i.state = S::done; i.closedAt = at(-7 * kDay - 1); }, "p_s",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); },
       "This closed more than seven days ago. Send a new one."},
      {"a close time in the future", [](Item& i) { i.state = S::done; i.closedAt = at(60'000); }, "p_s",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); }, "This cannot be reopened now."},
      {"a close time that is no time", [](Item& i) { i.state = S::done; i.closedAt = "yesterday"; }, "p_s",
       [](const Item& i, const ActionContext& c) { return reopen(i, "again", c); }, "This cannot be reopened now."},
      {"exactly seven days is still in time", [](Item& i) { i.state = S::done; i.closedAt = at(-7 * kDay); },
       "p_s", [](const Item& i, const ActionContext& c) { return reopen(i, "  Still broken ", c); }, {},
       [](Item& i) { i.state = S::open; i.closedAt.reset(); i.hasReopened = true; },
       R"({"actorId":"p_s","kind":"reopened","body":"Still broken","data":{}})"},

      // ---- reply ----
      {"no replies on closed work", [](Item& i) { i.state = S::done; }, "p_z",
       [](const Item& i, const ActionContext& c) { return reply(i, "", c); }, "This is closed.", nullptr, {}, false,
       false},
      {"an outsider cannot reply", same, "p_z",
       [](const Item& i, const ActionContext& c) { return reply(i, "hi", c); },
       "Only people in this company can reply.", nullptr, {}, false, false},
      {"the system cannot reply", same, std::nullopt,
       [](const Item& i, const ActionContext& c) { return reply(i, "hi", c); },
       "Only people in this company can reply."},
      {"nothing to send", same, "p_z", [](const Item& i, const ActionContext& c) { return reply(i, "\t\n", c); },
       "Nothing to send."},
      {"a reply has a limit", same, "p_z",
       [](const Item& i, const ActionContext& c) { return reply(i, std::string(4001, 'y'), c); },
       "Keep a reply under 4000 characters."},
      {"a colleague replies; the item only advances", same, "p_z",
       [](const Item& i, const ActionContext& c) { return reply(i, " On it. ", c); }, {}, same,
       R"({"actorId":"p_z","kind":"reply","body":"On it.","data":{}})"},
      {"the sender replies even when the caller did not vouch", same, "p_s",
       [](const Item& i, const ActionContext& c) { return reply(i, "Thanks", c); }, {}, same,
       R"({"actorId":"p_s","kind":"reply","body":"Thanks","data":{}})", false, false},

      // ---- claim ----
      {"claiming what one holds is harmless", same, "p_o", claim, {}, nullptr, {}, true},
      {"someone else holds it", same, "p_x", claim, "Someone else is responsible for this."},
      {"held work without a subject cannot be claimed",
       [](Item& i) { i.state = S::needs_routing; i.ownerId.reset(); i.areaId.reset(); }, "p_s", claim,
       "Only the author or an eligible subject owner can claim this routed post when it is available."},
      {"another person's scheduled work waits for delivery",
       [](Item& i) { i.state = S::scheduled; i.ownerId.reset(); i.deliveredAt.reset(); }, "p_x", claim,
       "Only the author or an eligible subject owner can claim this routed post when it is available."},
      {"an eligible owner claims shared work", [](Item& i) { i.ownerId.reset(); i.claimedAt = nullptr; }, "p_x",
       claim, {}, [](Item& i) { i.ownerId = "p_x"; i.claimedAt = kNow; },
       R"({"actorId":"p_x","kind":"claimed","body":null,"data":{"ownerId":"p_x"}})"},
      {"the sender takes their own scheduled work at once",
       [](Item& i) { i.state = S::scheduled; i.ownerId.reset(); i.deliverAt = at(kDay); i.deliveredAt.reset(); },
       "p_s", claim, {},
       [](Item& i) {
         // The sender taking their own scheduled request gets it at once: it opens as theirs,
         // claimed now, and both delivery times move to now although deliverAt was a day ahead.
         // Other claim rows show that claiming what one holds is a noop, another owner's hold is
         // refused, and work waiting for routing or another person's scheduled work cannot be
         // claimed.
         i.state = S::open;
         i.ownerId = "p_s";
         i.claimedAt = kNow;
         i.deliverAt = kNow;
         i.deliveredAt = kNow;
       },
       R"({"actorId":"p_s","kind":"claimed","body":null,"data":{"ownerId":"p_s"}})"},

      // ---- assignUnclaimed ----
      {"an FYI is never assigned", [](Item& i) { i.type = ItemType::fyi; i.state = S::scheduled; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return assignUnclaimed(i, "p_x", c); },
       "An FYI is never assigned."},
      {"only delivered open work is assigned", [](Item& i) { i.ownerId.reset(); i.deliveredAt.reset(); },
       std::nullopt, [](const Item& i, const ActionContext& c) { return assignUnclaimed(i, "p_x", c); },
       "Only delivered, open work can be assigned."},
      {"owned work is not assigned", same, std::nullopt,
       [](const Item& i, const ActionContext& c) { return assignUnclaimed(i, "p_x", c); },
       "Someone is already responsible for this."},
      {"only a subject owner is assigned", [](Item& i) { i.ownerId.reset(); }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return assignUnclaimed(i, "p_q", c); },
       "Choose one of the subject owners."},
      {"the system assigns shared work", [](Item& i) { i.ownerId.reset(); }, "p_admin",
       [](const Item& i, const ActionContext& c) { return assignUnclaimed(i, "p_x", c); }, {},
       [](Item& i) { i.ownerId = "p_x"; i.claimedAt = kNow; },
       R"({"actorId":null,"kind":"claimed","body":null,"data":{"ownerId":"p_x","reason":"unclaimed"}})"},

      // ---- handOffHeld ----
      {"only held work is handed off", same, std::nullopt,
       [](const Item& i, const ActionContext& c) {
         // The base item is open and owned, so it is refused: only work waiting for a subject,
         // such as needs_routing or clarifying, is handed off. The braced target gives an optional
         // subject id, its owners, an optional fallback owner and the name quoted in the event
         // body; then come the delivery time and the urgent flag.
         return handOffHeld(i, {"a_9", {"p_a"}, std::nullopt, "Everything else"}, at(kDay), false, c);
       },
       "Only work waiting for a subject is handed off."},
      {"nobody to take it", [](Item& i) { i.state = S::clarifying; }, std::nullopt,
       [](const Item& i, const ActionContext& c) {
         // An empty owner list is refused even when a subject is given.
         return handOffHeld(i, {"a_9", {}, std::nullopt, "Everything else"}, at(kDay), false, c);
       },
       "Nobody can take this."},
      {"without a subject exactly one owner", [](Item& i) { i.state = S::needs_routing; }, std::nullopt,
       [](const Item& i, const ActionContext& c) {
         // Without a subject, two different owners are refused; the next row shows repeats are
         // merged before counting.
         return handOffHeld(i, {std::nullopt, {"p_a", "p_b"}, std::nullopt, "Ada"}, at(kDay), false, c);
       },
       "Without a subject the work needs exactly one owner."},
      {"a repeated owner counts once",
       [](Item& i) { i.state = S::needs_routing; i.ownerId.reset(); i.areaId.reset(); i.deliveredAt.reset(); },
       std::nullopt,
       [](const Item& i, const ActionContext& c) {
         // {p_a, p_a} counts as one owner, so the work goes straight to p_a: sole eligible owner,
         // claimed now, fallback cleared, scheduled for the time passed, and the event names p_a
         // with no subject.
         return handOffHeld(i, {std::nullopt, {"p_a", "p_a"}, std::nullopt, "Ada"}, at(kDay), false, c);
       },
       {},
       [](Item& i) {
         i.state = S::scheduled;
         i.ownerId = "p_a";
         i.eligibleOwnerIds = std::vector<std::string>{"p_a"};
         i.claimedAt = kNow;
         i.fallbackOwnerId.reset();
         i.deliverAt = at(kDay);
       },
       R"({"actorId":null,"kind":"reassigned","body":"Nobody chose a subject, so this went to Ada.","data":{"from":null,"to":"p_a","reason":"unrouted","areaId":null}})"},
      {"urgent held work opens at once for the catch-all's owners",
       [](Item& i) { i.state = S::clarifying; i.ownerId.reset(); i.areaId.reset(); i.deliveredAt.reset(); },
       std::nullopt,
       [](const Item& i, const ActionContext& c) {
         // Urgent with a subject: the owners {p_a, p_b, p_a} keep first-seen order without the
         // repeat, nobody is made owner (claimedAt null, to null), the fallback becomes p_f2, and
         // the item opens and is delivered now instead of a day ahead.
         return handOffHeld(i, {"a_9", {"p_a", "p_b", "p_a"}, "p_f2", "Everything else"}, at(kDay), true, c);
       },
       {},
       [](Item& i) {
         i.state = S::open;
         i.areaId = "a_9";
         i.eligibleOwnerIds = std::vector<std::string>{"p_a", "p_b"};
         i.claimedAt = nullptr;
         i.fallbackOwnerId = "p_f2";
         i.urgent = true;
         i.deliverAt = kNow;
         i.deliveredAt = kNow;
       },
       R"({"actorId":null,"kind":"reassigned","body":"Nobody chose a subject, so this went to Everything else.","data":{"from":null,"to":null,"reason":"unrouted","areaId":"a_9"}})"},

      // ---- reassign ("Not mine") ----
      {"not in a queue yet", [](Item& i) { i.state = S::scheduled; }, "p_x",
       [](const Item& i, const ActionContext& c) { return reassign(i, std::nullopt, "", c); },
       "This item is not in anyone\u2019s queue yet."},
      {"only the owner sends it back", same, "p_x",
       [](const Item& i, const ActionContext& c) { return reassign(i, std::nullopt, "", c); },
       "Only the current owner can send this back."},
      {"back to routing, keeping the subject", same, "p_o",
       [](const Item& i, const ActionContext& c) { return reassign(i, std::nullopt, "", c); }, {},
       [](Item& i) {
         // Sending work back without a target needs the item in someone's queue and the actor to
         // be its owner; it returns to needs_routing, keeps areaId, clears owner, eligible owners
         // and claim, and marks suggested false.
         i.state = S::needs_routing;
         i.ownerId.reset();
         i.eligibleOwnerIds = std::vector<std::string>{};
         i.claimedAt = nullptr;
       },
       R"({"actorId":"p_o","kind":"reassigned","body":null,"data":{"from":"p_o","to":null,"suggested":false}})"},
      {"to a named colleague from a snooze",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(kDay); i.hasSnoozed = true; }, "p_o",
       [](const Item& i, const ActionContext& c) { return reassign(i, std::string("p_x"), at(3600000), c); }, {},
       [](Item& i) {
         // Naming p_x from a snooze makes p_x sole eligible owner, claimed now, and schedules
         // redelivery for the hour given, clearing the snooze but not hasSnoozed; the event marks
         // the move as suggested.
         i.state = S::scheduled;
         i.ownerId = "p_x";
         i.eligibleOwnerIds = std::vector<std::string>{"p_x"};
         i.claimedAt = kNow;
         i.deliverAt = at(3600000);
         i.deliveredAt.reset();
         i.snoozedUntil.reset();
       },
       R"({"actorId":"p_o","kind":"reassigned","body":null,"data":{"from":"p_o","to":"p_x","suggested":true}})"},

      // ---- retype ----
      {"closed work keeps its type", [](Item& i) { i.state = S::done; }, "p_z",
       [](const Item& i, const ActionContext& c) { return retype(i, ItemType::question, std::nullopt, c); },
       "This is closed."},
      {"only the two people retype", same, "p_z",
       [](const Item& i, const ActionContext& c) { return retype(i, ItemType::question, std::nullopt, c); },
       "Only the two people on this item can change its type."},
      {"the same type is harmless", same, "p_s",
       [](const Item& i, const ActionContext& c) { return retype(i, ItemType::request, at(kDay), c); }, {}, nullptr,
       {}, true},
      {"an inferred date follows the new type", [](Item& i) { i.dueIsInferred = true; }, "p_s",
       [](const Item& i, const ActionContext& c) { return retype(i, ItemType::question, at(5 * kDay), c); }, {},
       [](Item& i) { i.type = ItemType::question; i.dueAt = at(5 * kDay); },
       R"({"actorId":"p_s","kind":"retyped","body":null,"data":{"from":"request","to":"question"}})"},
      {"a chosen date stays", same, "p_o",
       [](const Item& i, const ActionContext& c) { return retype(i, ItemType::decision, at(5 * kDay), c); }, {},
       [](Item& i) { i.type = ItemType::decision; },
       R"({"actorId":"p_o","kind":"retyped","body":null,"data":{"from":"request","to":"decision"}})"},

      // ---- snooze ----
      {"only queued work is snoozed", [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(1); }, "p_x",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(kDay), "later", c); },
       "Only an item in your queue can be snoozed."},
      {"only the owner snoozes", same, "p_x",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(kDay), "later", c); },
       "Only the owner can snooze this."},
      {"snooze is allowed once, even after waking early", [](Item& i) { i.hasSnoozed = true; }, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(kDay), "", c); },
       "You have snoozed this once. That is the limit."},
      {"a snooze needs a reason", same, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, "soon", " ", c); }, "Say why, in a few words."},
      {"until must be a time", same, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, "soon", "later", c); },
       "Pick a time in the future."},
      {"until must be in the future", same, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, kNow, "later", c); },
       "Pick a time in the future."},
      {"not past a chosen deadline", same, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(2 * kDay + 1), "later", c); },
       "That is past the deadline."},
      {"exactly to the deadline", same, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(2 * kDay), " waiting on Bo ", c); }, {},
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(2 * kDay); i.hasSnoozed = true; },
       R"({"actorId":"p_o","kind":"snoozed","body":"waiting on Bo","data":{"until":"2025-03-12T12:00:00.000Z"}})"},
      {"past an inferred date", [](Item& i) { i.dueIsInferred = true; }, "p_o",
       [](const Item& i, const ActionContext& c) { return snooze(i, at(9 * kDay), "later", c); }, {},
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(9 * kDay); i.hasSnoozed = true; },
       R"({"actorId":"p_o","kind":"snoozed","body":"later","data":{"until":"2025-03-19T12:00:00.000Z"}})"},

      // ---- wake, wakeNow ----
      {"wake needs a snooze", same, std::nullopt, wake, "This item is not snoozed."},
      {"the timer wakes without an event",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(-1); i.hasSnoozed = true; }, std::nullopt, wake, {},
       [](Item& i) { i.state = S::open; i.snoozedUntil.reset(); }},
      {"wake early needs a snooze", same, "p_x", wakeNow, "This item is not snoozed."},
      {"only the owner wakes early",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(kDay); i.hasSnoozed = true; }, "p_x", wakeNow,
       "Only the owner can wake this."},
      {"waking early keeps the snooze spent",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(kDay); i.hasSnoozed = true; }, "p_o", wakeNow, {},
       [](Item& i) { i.state = S::open; i.snoozedUntil.reset(); },
       R"({"actorId":"p_o","kind":"woken","body":null,"data":{}})"},

      // ---- transferOwner ----
      {"a stale version is refused first", [](Item& i) { i.state = S::done; }, "p_x",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_x", {"p_x"}, at(kDay), 2, c); },
       "This work changed. Review its current status and try again."},
      {"a former member cannot transfer", same, "p_o",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_x", {"p_x"}, at(kDay), 3, c); },
       "Only the current responsible person can transfer this work.", nullptr, {}, false, false},
      {"only the owner transfers", same, "p_x",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_q", {"p_q"}, at(kDay), 3, c); },
       "Only the current responsible person can transfer this work."},
      {"only delivered work is transferred", [](Item& i) { i.state = S::scheduled; }, "p_o",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_x", {"p_x"}, at(kDay), 3, c); },
       "Only delivered work can be transferred."},
      {"not to oneself", same, "p_o",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_o", {"p_o", "p_x"}, at(kDay), 3, c); },
       "Choose another active owner of this subject."},
      {"only to an active owner", same, "p_o",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_q", {"p_o", "p_x"}, at(kDay), 3, c); },
       "Choose another active owner of this subject."},
      {"hand on within the subject",
       [](Item& i) { i.state = S::snoozed; i.snoozedUntil = at(kDay); i.hasSnoozed = true; }, "p_o",
       [](const Item& i, const ActionContext& c) { return transferOwner(i, "p_x", {"p_o", "p_x"}, at(kDay), 3, c); },
       {},
       [](Item& i) {
         // Refusals cover a stale version first, then a former member, a non-owner, undelivered
         // work, oneself and someone outside the active owner list passed in. Success hands the
         // item to p_x with that list as eligible owners, reschedules it for the time given and
         // clears the snooze.
         i.ownerId = "p_x";
         i.eligibleOwnerIds = std::vector<std::string>{"p_o", "p_x"};
         // Unlike reassigning to a named colleague, the new owner is not marked claimed.
         i.claimedAt = nullptr;
         i.state = S::scheduled;
         i.deliverAt = at(kDay);
         i.deliveredAt.reset();
         i.snoozedUntil.reset();
       },
       R"({"actorId":"p_o","kind":"owner_transferred","body":null,"data":{"from":"p_o","to":"p_x","expectedVersion":3}})"},

      // ---- changeDue ----
      {"a stale version is refused first", [](Item& i) { i.state = S::done; }, "p_z",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "bad", c, 2); },
       "This work changed. Review its current date and try again."},
      {"a bare date is not a due date", same, "p_o",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01", c, 3); },
       "Choose a future due date."},
      {"a well-formed impossible date", same, "p_o",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-13-01T00:00:00Z", c, 3); },
       "Choose a future due date."},
      {"a past date", [](Item& i) { i.state = S::done; }, "p_o",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-03-10T11:59:59+00:00", c, 3); },
       "Choose a future due date."},
      {"closed work keeps its date", [](Item& i) { i.state = S::done; }, "p_z",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01T09:00:00Z", c, 3); },
       "This is closed."},
      {"only the two people change the date", same, "p_z",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01T09:00:00Z", c, 3); },
       "Only the two people on this item can change the date."},
      {"an unversioned change leaves a chosen date", same, "p_o",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01T09:00:00Z", c); },
       "This date came from the request itself."},
      {"an inferred date is corrected once", [](Item& i) { i.dueIsInferred = true; }, "p_s",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01T09:00:00.5+02:00", c); }, {},
       [](Item& i) { i.dueAt = "2025-04-01T09:00:00.5+02:00"; i.dueIsInferred = false; },
       R"({"actorId":"p_s","kind":"due_changed","body":null,"data":{"from":null,"to":"2025-04-01T09:00:00.5+02:00"}})"},
      {"a versioned change moves a chosen date", same, "p_o",
       [](const Item& i, const ActionContext& c) { return changeDue(i, "2025-04-01T09:00:00.000Z", c, 3); }, {},
       [](Item& i) { i.dueAt = "2025-04-01T09:00:00.000Z"; },
       R"({"actorId":"p_o","kind":"due_changed","body":null,"data":{"from":"2025-03-12T12:00:00.000Z","to":"2025-04-01T09:00:00.000Z","expectedVersion":3}})"},

      // ---- nudge ----
      {"only open work is nudged", [](Item& i) { i.state = S::snoozed; i.type = ItemType::fyi; }, std::nullopt,
       nudge, "Only an open item is nudged."},
      {"an FYI is never nudged", [](Item& i) { i.type = ItemType::fyi; i.dueIsInferred = true; }, std::nullopt,
       nudge, "An FYI is never nudged."},
      {"an inferred date chases nobody", [](Item& i) { i.dueIsInferred = true; }, std::nullopt, nudge,
       "Nobody set this deadline, so nobody is chased about it."},
      {"a nudge only advances the item", same, std::nullopt, nudge, {}, same,
       R"({"actorId":null,"kind":"nudged","body":null,"data":{}})"},

      // ---- escalate ----
      {"closed work does not escalate", [](Item& i) { i.state = S::done; i.type = ItemType::fyi; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_o", at(kDay), "deadline_passed", c); },
       "This is closed."},
      {"an FYI never escalates", [](Item& i) { i.type = ItemType::fyi; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_o", at(kDay), "deadline_passed", c); },
       "An FYI never escalates."},
      {"not to the owner", [](Item& i) { i.dueIsInferred = true; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_o", at(kDay), "deadline_passed", c); },
       "That is already the owner."},
      {"an inferred deadline never passes", [](Item& i) { i.dueIsInferred = true; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_f", at(kDay), "deadline_passed", c); },
       "Nobody set this deadline, so it does not escalate."},
      {"a departure moves work whoever set the date",
       [](Item& i) { i.dueIsInferred = true; i.watcherIds = {"p_w"}; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_f", at(kDay), "owner_left", c); }, {},
       [](Item& i) {
         // escalate refuses closed work before an FYI, and a target who already owns the item
         // before the inferred-deadline check; a departure moves the work even with an inferred
         // date. p_f becomes sole owner, claimed now and rescheduled for the time passed, and the
         // old owner p_o joins the watchers after p_w.
         i.ownerId = "p_f";
         i.eligibleOwnerIds = std::vector<std::string>{"p_f"};
         i.claimedAt = kNow;
         i.watcherIds = {"p_w", "p_o"};
         i.state = S::scheduled;
         i.deliverAt = at(kDay);
         i.deliveredAt.reset();
       },
       R"({"actorId":null,"kind":"escalated","body":null,"data":{"from":"p_o","to":"p_f","reason":"owner_left"}})"},
      {"a watcher is listed once", [](Item& i) { i.watcherIds = {"p_o"}; }, std::nullopt,
       [](const Item& i, const ActionContext& c) { return escalate(i, "p_f", at(kDay), "deadline_passed", c); }, {},
       [](Item& i) {
         // p_o already watches, so the watcher list stays {p_o} instead of naming p_o twice.
         i.ownerId = "p_f";
         i.eligibleOwnerIds = std::vector<std::string>{"p_f"};
         i.claimedAt = kNow;
         i.state = S::scheduled;
         i.deliverAt = at(kDay);
         i.deliveredAt.reset();
       },
       R"({"actorId":null,"kind":"escalated","body":null,"data":{"from":"p_o","to":"p_f","reason":"deadline_passed"}})"},

      // ---- autoCloseFyi ----
      {"only an FYI auto-closes", [](Item& i) { i.state = S::done; }, std::nullopt, autoCloseFyi,
       "Only an FYI auto-closes."},
      {"a closed FYI is left alone", [](Item& i) { i.type = ItemType::fyi; i.state = S::done; i.closedAt = kNow; },
       std::nullopt, autoCloseFyi, {}, nullptr, {}, true},
      {"an undelivered FYI stays", [](Item& i) { i.type = ItemType::fyi; i.state = S::scheduled; i.deliveredAt.reset(); },
       std::nullopt, autoCloseFyi, "This has not been delivered."},
      {"not yet seven days", [](Item& i) { i.type = ItemType::fyi; i.deliveredAt = at(-7 * kDay + 1); },
       std::nullopt, autoCloseFyi, "Not yet seven days."},
      {"a delivery time that is no time never counts as old",
       [](Item& i) { i.type = ItemType::fyi; i.deliveredAt = "long ago"; }, std::nullopt, autoCloseFyi,
       "Not yet seven days."},
      {"seven days after delivery", [](Item& i) { i.type = ItemType::fyi; i.deliveredAt = at(-7 * kDay); },
       std::nullopt, autoCloseFyi, {}, [](Item& i) { i.state = S::done; i.closedAt = kNow; },
       R"({"actorId":null,"kind":"closed","body":null,"data":{"auto":true}})"},

      // ---- seenFyi ----
      {"only an FYI closes on being seen", same, "p_o", seenFyi, "Only an FYI closes on being seen."},
      {"a seen FYI is left alone", [](Item& i) { i.type = ItemType::fyi; i.state = S::done; }, "p_x", seenFyi, {},
       nullptr, {}, true},
      {"only the recipient closes an FYI", [](Item& i) { i.type = ItemType::fyi; }, "p_s", seenFyi,
       "Only the recipient closes this."},
      {"the recipient sees an FYI", [](Item& i) { i.type = ItemType::fyi; }, "p_o", seenFyi, {},
       [](Item& i) { i.state = S::done; i.closedAt = kNow; },
       R"({"actorId":"p_o","kind":"closed","body":null,"data":{"seen":true}})"},
  };
}

}  // namespace

// Each row starts from a fresh base item and its own context. A refusal must match word for word;
// a noop must return the same item and no events; otherwise the result must equal the start plus
// the row's patch, version one higher and updatedAt now, compared as JSON text, with exactly the
// expected event or none.
TEST(StateMachine, EveryActionRefusesInOrderOrAppliesItsPatch) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.name));
    Item start = baseItem();
    c.setup(start);
    // A copy to show the action did not alter the item it was given.
    const Item before = start;
    ActionContext ctx = context(c.actor, c.member);
    Result result = c.act(start, ctx);
    EXPECT_EQ(start, before) << "the input item was changed";

    if (!c.refusal.empty()) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), c.refusal);
      continue;
    }
    ASSERT_TRUE(result.has_value()) << result.error();
    if (c.noop) {
      EXPECT_EQ(result->item, start);
      EXPECT_TRUE(result->events.empty());
      continue;
    }
    Item expected = start;
    // A change row with a null patch expects only the version and updatedAt to differ.
    if (c.patch) c.patch(expected);
    // Every change adds exactly one to the version and stamps updatedAt with the context's now.
    expected.version = start.version + 1;
    expected.updatedAt = kNow;
    EXPECT_EQ(json::dump(toJson(result->item)), json::dump(toJson(expected)));
    if (c.event.empty()) {
      EXPECT_TRUE(result->events.empty());
      continue;
    }
    ASSERT_EQ(result->events.size(), 1u);
    const ItemEvent& e = result->events.front();
    // e_1, because the context is new for this row and the action wrote a single event.
    EXPECT_EQ(e.id, "e_1");
    EXPECT_EQ(e.itemId, "i_1");
    EXPECT_EQ(e.createdAt, kNow);
    EXPECT_EQ(eventSummary(e), c.event);
  }
}

// An outcome of exactly OUTCOME_MAX characters is accepted and stored as given.
TEST(StateMachine, AnOutcomeOfExactlyTheLimitIsKept) {
  Result r = markDone(baseItem(), std::string(OUTCOME_MAX, 'x'), context("p_o"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->item.outcome, std::string(OUTCOME_MAX, 'x'));
  // Characters are counted as the page counts them: an emoji is two.
  EXPECT_EQ(markDone(baseItem(), std::string(499, 'x') + "\U0001F600", context("p_o")).error(),
            "Keep the outcome under 500 characters.");
}

// Closed by the sender, reopened, closed by the owner: hasReopened survives the second close, so a
// second reopen is refused, and the three changes add three to the version.
TEST(StateMachine, ReopenOnceThenTheLimit) {
  Item item = baseItem();
  auto closed = markDone(item, std::nullopt, context("p_s"));
  ASSERT_TRUE(closed);
  auto reopened = reopen(closed->item, "not fixed", context("p_s"));
  ASSERT_TRUE(reopened);
  auto closedAgain = markDone(reopened->item, std::nullopt, context("p_o"));
  ASSERT_TRUE(closedAgain);
  EXPECT_EQ(reopen(closedAgain->item, "still not", context("p_s")).error(),
            "This has been reopened once. That is the limit.");
  EXPECT_EQ(closedAgain->item.version, item.version + 3);
}

// The last version a record can hold is refused a further change instead of
// wrapping round to a negative one.
TEST(StateMachine, AVersionThatCannotGrowRefusesTheChange) {
  Item item = baseItem();
  item.version = std::numeric_limits<std::int64_t>::max() - 1;
  // From max − 1 the close still succeeds and lands exactly on the largest value.
  auto last = markDone(item, std::nullopt, context("p_o"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->item.version, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(reopen(last->item, "again", context("p_s")).error(),
            "This work has changed too many times to change again.");
}

// canClaimItem on its own: an unowned, delivered, open item with a non-empty subject may be
// claimed by an eligible owner, and the sender may take their own scheduled item; an empty actor
// or subject id counts as missing, and snoozed work cannot be claimed by either.
TEST(StateMachine, CanClaimItem) {
  struct Row {
    std::string_view name;
    Patch setup;
    Nullable<std::string> actor;
    bool can;
  };
  using S = ItemState;
  // Shared work: the base item with its owner removed.
  const Patch shared = [](Item& i) { i.ownerId.reset(); };
  const Row rows[] = {
      {"eligible owner, delivered", shared, "p_x", true},
      {"no actor", shared, std::nullopt, false},
      {"empty actor", shared, "", false},
      {"owned", same, "p_x", false},
      {"held, no subject", [](Item& i) { i.ownerId.reset(); i.areaId.reset(); i.state = S::needs_routing; }, "p_s",
       false},
      {"empty subject", [](Item& i) { i.ownerId.reset(); i.areaId = ""; }, "p_s", false},
      {"not eligible", shared, "p_q", false},
      {"open but not delivered", [](Item& i) { i.ownerId.reset(); i.deliveredAt.reset(); }, "p_x", false},
      {"another person's scheduled item",
       [](Item& i) { i.ownerId.reset(); i.state = S::scheduled; i.deliveredAt.reset(); }, "p_x", false},
      {"the sender's own scheduled item",
       [](Item& i) { i.ownerId.reset(); i.state = S::scheduled; i.deliveredAt.reset(); }, "p_s", true},
      {"the sender, snoozed", [](Item& i) { i.ownerId.reset(); i.state = S::snoozed; }, "p_s", false},
      {"eligible owner, snoozed", [](Item& i) { i.ownerId.reset(); i.state = S::snoozed; }, "p_x", false},
  };
  for (const Row& row : rows) {
    Item item = baseItem();
    row.setup(item);
    EXPECT_EQ(canClaimItem(item, row.actor), row.can) << row.name;
  }
}

// The clock is passed in milliseconds: a close exactly seven days earlier still qualifies and one
// millisecond later does not, a clock before the close time is refused, only the sender qualifies,
// and a previous reopen ends it.
TEST(StateMachine, CanReopenItemWithinSevenDaysInclusive) {
  Item item = baseItem();
  item.state = ItemState::done;
  item.closedAt = at(-7 * kDay);
  EXPECT_TRUE(canReopenItem(item, "p_s", kNowMs));
  EXPECT_FALSE(canReopenItem(item, "p_s", kNowMs + 1));
  EXPECT_FALSE(canReopenItem(item, "p_o", kNowMs));
  EXPECT_FALSE(canReopenItem(item, std::nullopt, kNowMs));
  item.closedAt = kNow;
  EXPECT_TRUE(canReopenItem(item, "p_s", kNowMs));
  EXPECT_FALSE(canReopenItem(item, "p_s", kNowMs - 1));
  item.hasReopened = true;
  EXPECT_FALSE(canReopenItem(item, "p_s", kNowMs));
}

// The midpoint is floored: (1000 + 2001) / 2 = 1500.5 gives 1500, and from 1000 to 997 the
// half-step −1.5 floors to −2, giving 998. The text form does the same on instants, so a day and a
// millisecond apart lands on the noon between, and it gives nullopt when the end is unreadable.
TEST(StateMachine, NudgeAtIsHalfWayRoundedDown) {
  EXPECT_EQ(nudgeAt(1000, 2001), 1500);
  EXPECT_EQ(nudgeAt(1000, 1000), 1000);
  EXPECT_EQ(nudgeAt(1000, 997), 998);  // floor(-1.5) = -2
  EXPECT_EQ(nudgeAt("2025-03-10T00:00:00.000Z", "2025-03-11T00:00:00.001Z"), "2025-03-10T12:00:00.000Z");
  EXPECT_EQ(nudgeAt("2025-03-10T00:00:00.000Z", "soon"), std::nullopt);
}
