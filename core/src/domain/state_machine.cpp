/*
 * Carries out the changes an item can undergo, each as a function from the current item and an
 * ActionContext to a Result. An action first checks the item's state and who is acting, refusing
 * with a sentence meant for the person. On success advanced copies the item with the next version
 * and ctx.now as updatedAt, the action patches that copy, and changed pairs it with one event
 * built by event. Requests that would change nothing return unchanged, with no event.
 * canReopenItem and canClaimItem are the checks reopen and claim rely on, and nudgeAt places a
 * nudge halfway between delivery and deadline.
 */
#include "veltrin/domain/state_machine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "veltrin/domain/text.hpp"
#include "veltrin/domain/version.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::domain {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// Seven days as a fixed count of milliseconds, used for the FYI auto-close and the reopen window.
constexpr std::int64_t kSevenDaysMs = 7 * kDayMs;

// The sentence is copied into the error, so callers may pass a temporary view.
std::unexpected<std::string> refuse(std::string_view sentence) { return std::unexpected(std::string(sentence)); }

bool isOwner(const Item& item, const ActionContext& ctx) {
  // False when either id is missing, so an item with no owner is never owned by an anonymous
  // actor.
  return ctx.actorId && item.ownerId && *ctx.actorId == *item.ownerId;
}

bool isSender(const Item& item, const ActionContext& ctx) { return ctx.actorId && *ctx.actorId == item.senderId; }

bool isOpenOrSnoozed(const Item& item) { return item.state == ItemState::open || item.state == ItemState::snoozed; }

// Gives every instant comparison here the same shape: nullopt for text parseInstant rejects,
// milliseconds otherwise.
std::optional<std::int64_t> ms(std::string_view instant) {
  auto parsed = parseInstant(instant);
  if (!parsed) return std::nullopt;
  return *parsed;
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

std::expected<std::int64_t, std::string> nextVersion(std::int64_t version) {
  // Checked before adding because version + 1 at the int64 maximum would overflow; the change is
  // refused instead, and every change goes through here via advanced.
  if (version >= std::numeric_limits<std::int64_t>::max())
    return std::unexpected("This work has changed too many times to change again.");
  return version + 1;
}

namespace {

// The item as it will be after the change: the caller applies its patch.
std::expected<Item, std::string> advanced(const Item& item, const ActionContext& ctx) {
  // Called only once every check has passed, so a refused action leaves no trace; for version 4
  // the copy carries version 5 and updatedAt = ctx.now.
  auto version = nextVersion(item.version);
  if (!version) return std::unexpected(version.error());
  Item next = item;
  next.version = *version;
  next.updatedAt = ctx.now;
  return next;
}

struct EventDraft {
  EventKind kind;
  bool bySystem = false;  // system actions write a null actor
  Nullable<std::string> body = std::nullopt;
  json::Object data = {};
};

ItemEvent event(const Item& item, const ActionContext& ctx, EventDraft draft) {
  ItemEvent e;
  // Without an id generator the event's id is left empty.
  e.id = ctx.eventId ? ctx.eventId() : std::string();
  e.itemId = item.id;
  // bySystem forces a null actor even when the context names one; otherwise the actor is
  // ctx.actorId, which may itself be null.
  e.actorId = draft.bySystem ? std::nullopt : ctx.actorId;
  e.kind = draft.kind;
  e.body = std::move(draft.body);
  e.data = std::move(draft.data);
  e.createdAt = ctx.now;
  return e;
}

// A change always records exactly one event; unchanged hands back a copy of the item with the same
// version and no events, for repeats such as closing something already done.
Result changed(Item next, ItemEvent e) { return Transition{std::move(next), {std::move(e)}}; }
Result unchanged(const Item& item) { return Transition{item, {}}; }

// A date with a full time of day and a zone: "YYYY-MM-DDTHH:MM:SS", an
// optional fraction of one to three digits, then `Z` or "±HH:MM". A bare date
// is refused: a deadline is an instant, never a day in nobody's zone.
bool isFullIsoInstant(std::string_view s) {
  // Bounds are checked before each read, so a short string fails instead of reading past its end.
  auto digits = [&](std::size_t at, std::size_t n) {
    if (at + n > s.size()) return false;
    for (std::size_t k = at; k < at + n; ++k)
      if (s[k] < '0' || s[k] > '9') return false;
    return true;
  };
  auto is = [&](std::size_t at, char c) { return at < s.size() && s[at] == c; };
  if (!(digits(0, 4) && is(4, '-') && digits(5, 2) && is(7, '-') && digits(8, 2) && is(10, 'T') && digits(11, 2) &&
        is(13, ':') && digits(14, 2) && is(16, ':') && digits(17, 2)))
    return false;
  // Index 19 is the first character after the seconds.
  std::size_t at = 19;
  if (is(at, '.')) {
    // Up to three fraction digits are taken; in ".1234Z" the loop stops at three, at lands on the
    // 4, and neither Z nor an offset is found there, so it is refused.
    std::size_t n = 0;
    while (n < 3 && digits(at + 1 + n, 1)) ++n;
    if (n == 0) return false;
    at += 1 + n;
  }
  // Z must be the last character; anything after it refuses.
  if (is(at, 'Z')) return at + 1 == s.size();
  // An offset must be exactly sign, two digits, colon, two digits and end the string, so "+0100"
  // is refused.
  if (is(at, '+') || is(at, '-')) return digits(at + 1, 2) && is(at + 3, ':') && digits(at + 4, 2) && at + 6 == s.size();
  return false;
}

json::Value orNull(const Nullable<std::string>& value) { return value ? json::Value(*value) : json::Value(nullptr); }

}  // namespace

// ---- System actions ----

Result deliver(const Item& item, const ActionContext& ctx) {
  // Scheduled becomes open and deliveredAt is stamped; the event carries ctx.actorId, since its
  // draft does not set bySystem.
  if (item.state != ItemState::scheduled) return refuse("Only a scheduled item can be delivered.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::open;
  next.deliveredAt = ctx.now;
  return changed(std::move(next), event(item, ctx, {EventKind::delivered}));
}

Result assignUnclaimed(const Item& item, std::string_view toOwnerId, const ActionContext& ctx) {
  if (item.type == ItemType::fyi) return refuse("An FYI is never assigned.");
  // Delivered means deliveredAt is set; being open alone is not enough.
  if (item.state != ItemState::open || !item.deliveredAt) return refuse("Only delivered, open work can be assigned.");
  if (item.ownerId) return refuse("Someone is already responsible for this.");
  // The target must already be in the item's eligible list; no list means no target qualifies.
  if (!contains(eligibleOwnersOf(item), toOwnerId)) return refuse("Choose one of the subject owners.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.ownerId = std::string(toOwnerId);
  next.claimedAt = ctx.now;
  // A system claim: null actor, with the new owner and the reason in data.
  return changed(std::move(next), event(item, ctx,
                                        {EventKind::claimed, true, std::nullopt,
                                         {{"ownerId", toOwnerId}, {"reason", "unclaimed"}}}));
}

Result handOffHeld(const Item& item, const HandOffTarget& target, std::string_view deliverAt, bool urgent,
                   const ActionContext& ctx) {
  if (item.state != ItemState::needs_routing && item.state != ItemState::clarifying)
    return refuse("Only work waiting for a subject is handed off.");
  std::vector<std::string> owners;
  // Duplicates are dropped keeping first-seen order, so ["a", "b", "a"] becomes ["a", "b"].
  for (const std::string& id : target.ownerIds)
    if (!contains(owners, id)) owners.push_back(id);
  if (owners.empty()) return refuse("Nobody can take this.");
  // With no area the single owner is the only route; with an area several owners may share the
  // item.
  if (!target.areaId && owners.size() != 1) return refuse("Without a subject the work needs exactly one owner.");

  const bool single = owners.size() == 1;
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.areaId = target.areaId;
  next.eligibleOwnerIds = owners;
  // One owner is assigned and claimed at once; with several, nobody owns it yet and claimedAt is
  // written as null.
  next.ownerId = single ? Nullable<std::string>(owners.front()) : std::nullopt;
  next.claimedAt = single ? Field<std::string>(ctx.now) : Field<std::string>(nullptr);
  next.fallbackOwnerId = target.fallbackId;
  // Urgency only ever turns on here: an urgent item stays urgent even if this hand-off is not.
  next.urgent = item.urgent || urgent;
  // Urgent work is delivered now; other work waits as scheduled until deliverAt, with any earlier
  // delivery time cleared.
  if (urgent) {
    next.state = ItemState::open;
    next.deliverAt = ctx.now;
    next.deliveredAt = ctx.now;
  } else {
    next.state = ItemState::scheduled;
    next.deliverAt = std::string(deliverAt);
    next.deliveredAt.reset();
  }
  // "from" is always null here, and "to" is null when several owners share the item.
  json::Object data{{"from", nullptr},
                    {"to", orNull(next.ownerId)},
                    {"reason", "unrouted"},
                    {"areaId", orNull(target.areaId)}};
  std::string sentence = "Nobody chose a subject, so this went to " + target.label + ".";
  return changed(std::move(next), event(item, ctx, {EventKind::reassigned, true, sentence, std::move(data)}));
}

Result wake(const Item& item, const ActionContext& ctx) {
  if (item.state != ItemState::snoozed) return refuse("This item is not snoozed.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::open;
  next.snoozedUntil.reset();
  // Unlike wakeNow, the timed wake records no event, though it still takes a new version.
  return Transition{std::move(next), {}};
}

Result nudge(const Item& item, const ActionContext& ctx) {
  if (item.state != ItemState::open) return refuse("Only an open item is nudged.");
  if (item.type == ItemType::fyi) return refuse("An FYI is never nudged.");
  // Only an explicitly set deadline is chased; the nudge changes nothing but version and
  // updatedAt, and records a nudged event.
  if (item.dueIsInferred) return refuse("Nobody set this deadline, so nobody is chased about it.");
  auto next = advanced(item, ctx);
  if (!next) return std::unexpected(next.error());
  return changed(std::move(*next), event(item, ctx, {EventKind::nudged}));
}

Result escalate(const Item& item, std::string_view toOwnerId, std::string_view deliverAt, std::string_view reason,
                const ActionContext& ctx) {
  if (item.state == ItemState::done) return refuse("This is closed.");
  if (item.type == ItemType::fyi) return refuse("An FYI never escalates.");
  if (item.ownerId && *item.ownerId == toOwnerId) return refuse("That is already the owner.");
  // Only the deadline_passed reason is held to an explicit deadline; any other reason passes this
  // check.
  if (reason == "deadline_passed" && item.dueIsInferred)
    return refuse("Nobody set this deadline, so it does not escalate.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  // The new owner becomes the sole eligible owner and is claimed now, and the work is redelivered
  // at deliverAt.
  next.ownerId = std::string(toOwnerId);
  next.eligibleOwnerIds = std::vector<std::string>{std::string(toOwnerId)};
  next.claimedAt = ctx.now;
  // The previous owner keeps watching, so the handover stays visible to them.
  if (item.ownerId && !contains(next.watcherIds, *item.ownerId)) next.watcherIds.push_back(*item.ownerId);
  next.state = ItemState::scheduled;
  next.deliverAt = std::string(deliverAt);
  next.deliveredAt.reset();
  json::Object data{{"from", orNull(item.ownerId)}, {"to", toOwnerId}, {"reason", reason}};
  return changed(std::move(next), event(item, ctx, {EventKind::escalated, false, std::nullopt, std::move(data)}));
}

Result autoCloseFyi(const Item& item, const ActionContext& ctx) {
  if (item.type != ItemType::fyi) return refuse("Only an FYI auto-closes.");
  if (item.state == ItemState::done) return unchanged(item);
  if (!item.deliveredAt) return refuse("This has not been delivered.");
  // A delivery time that does not parse never counts as seven days ago: bad
  // data must not close someone's work.
  auto delivered = ms(*item.deliveredAt);
  auto now = ms(ctx.now);
  // Exactly seven days qualifies: delivered at t and checked at t plus 7 × kDayMs gives a
  // difference equal to kSevenDaysMs, which is not less, so it closes.
  if (!delivered || !now || *now - *delivered < kSevenDaysMs) return refuse("Not yet seven days.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::done;
  next.closedAt = ctx.now;
  return changed(std::move(next), event(item, ctx, {EventKind::closed, true, std::nullopt, {{"auto", true}}}));
}

// ---- Person actions ----

Result markDone(const Item& item, const Nullable<std::string>& outcome, const ActionContext& ctx) {
  // Checks run in this order, so closing done work is a no-op even for someone who could not close
  // it.
  if (item.state == ItemState::done) return unchanged(item);
  if (!isOpenOrSnoozed(item)) return refuse("This item has not been delivered yet.");
  const bool decision = item.type == ItemType::decision;
  // The owner may always close; the sender may close anything but a decision.
  if (!isOwner(item, ctx) && !(isSender(item, ctx) && !decision)) return refuse("Only the owner can close this.");
  if (decision && (!outcome || isBlank(*outcome))) return refuse("A decision needs one line saying what was decided.");
  // Counted before trimming, so the limit is what the person typed.
  if (outcome && scriptLength(*outcome) > OUTCOME_MAX) return refuse("Keep the outcome under 500 characters.");

  Nullable<std::string> trimmed;
  // A blank outcome is stored as nothing, so a non-decision closed with only spaces keeps its
  // earlier outcome and its event has a null body.
  if (outcome && !isBlank(*outcome)) trimmed = std::string(trimScript(*outcome));
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::done;
  next.closedAt = ctx.now;
  if (trimmed) next.outcome = trimmed;
  next.snoozedUntil.reset();
  return changed(std::move(next), event(item, ctx, {EventKind::closed, false, trimmed}));
}

Result withdraw(const Item& item, const ActionContext& ctx) {
  // The sender check comes before the done check, so only the sender gets the no-op on work
  // already closed.
  if (!isSender(item, ctx)) return refuse("Only the person who sent this can withdraw it.");
  if (item.state == ItemState::done) return unchanged(item);
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::done;
  next.closedAt = ctx.now;
  // A decision withdrawn without an outcome gets "Withdrawn" so a closed decision still says what
  // happened; an existing outcome is kept.
  if (item.type == ItemType::decision && (!item.outcome || isBlank(*item.outcome))) next.outcome = "Withdrawn";
  return changed(std::move(next),
                 event(item, ctx, {EventKind::closed, false, std::nullopt, {{"withdrawn", true}}}));
}

bool canReopenItem(const Item& item, const Nullable<std::string>& actorId, std::int64_t nowMs) {
  if (!actorId || *actorId != item.senderId) return false;
  // Only one reopen per item, and only of work with a recorded close time.
  if (item.state != ItemState::done || item.hasReopened || !item.closedAt) return false;
  auto closed = ms(*item.closedAt);
  if (!closed) return false;
  const std::int64_t elapsed = nowMs - *closed;
  // The window includes both ends: closed at t, now at t plus seven days is allowed, one
  // millisecond later is not, and a close time after now is refused.
  return elapsed >= 0 && elapsed <= kSevenDaysMs;
}

Result reopen(const Item& item, std::string_view reason, const ActionContext& ctx) {
  // The reason is validated first, so a missing reason is reported before any state or permission
  // problem.
  std::string_view trimmed = trimScript(reason);
  if (trimmed.empty()) return refuse("Add a reason for reopening.");
  if (scriptLength(trimmed) > OUTCOME_MAX) return refuse("Keep the reason under 500 characters.");
  if (item.state != ItemState::done) return refuse("This is still open.");
  if (!isSender(item, ctx)) return refuse("Only the person who sent this can reopen it.");
  if (item.hasReopened) return refuse("This has been reopened once. That is the limit.");
  if (!item.closedAt) return refuse("This item has no close time.");
  auto closed = ms(*item.closedAt);
  auto now = ms(ctx.now);
  // This specific refusal needs both times to parse; canReopenItem below then catches everything
  // else, including unparsable times and a close time in the future.
  if (closed && now && *now - *closed > kSevenDaysMs) return refuse("This closed more than seven days ago. Send a new one.");
  if (!now || !canReopenItem(item, ctx.actorId, *now)) return refuse("This cannot be reopened now.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::open;
  next.closedAt.reset();
  // No action here clears hasReopened, so a second reopen meets the refusal above.
  next.hasReopened = true;
  return changed(std::move(next), event(item, ctx, {EventKind::reopened, false, std::string(trimmed)}));
}

Result reply(const Item& item, std::string_view body, const ActionContext& ctx) {
  if (item.state == ItemState::done) return refuse("This is closed.");
  // Owner and sender may always reply; anyone else needs the context to mark them a company member
  // and to name an actor.
  if (!isOwner(item, ctx) && !isSender(item, ctx) && !(ctx.companyMember && ctx.actorId))
    return refuse("Only people in this company can reply.");
  std::string_view trimmed = trimScript(body);
  // Only the trimmed text is measured and stored.
  if (trimmed.empty()) return refuse("Nothing to send.");
  if (scriptLength(trimmed) > BODY_MAX) return refuse("Keep a reply under 4000 characters.");
  auto next = advanced(item, ctx);
  if (!next) return std::unexpected(next.error());
  return changed(std::move(*next), event(item, ctx, {EventKind::reply, false, std::string(trimmed)}));
}

bool canClaimItem(const Item& item, const Nullable<std::string>& actorId) {
  // An empty actor id is treated like no actor.
  if (!actorId || actorId->empty()) return false;
  if (item.ownerId) return false;
  // Only routed work, with a non-empty area id, can be claimed.
  if (!item.areaId || item.areaId->empty()) return false;
  // The sender skips the eligible list and may claim before delivery; everyone else needs
  // delivered, open work and a place in the list.
  if (*actorId == item.senderId) return item.state == ItemState::scheduled || item.state == ItemState::open;
  return item.state == ItemState::open && item.deliveredAt && contains(eligibleOwnersOf(item), *actorId);
}

Result claim(const Item& item, const ActionContext& ctx) {
  // The owner claiming their own open item is a no-op; otherwise an existing owner, even the actor
  // on a snoozed item, turns the claim away.
  if (item.state == ItemState::open && isOwner(item, ctx)) return unchanged(item);
  if (item.ownerId) return refuse("Someone else is responsible for this.");
  if (!canClaimItem(item, ctx.actorId))
    return refuse("Only the author or an eligible subject owner can claim this routed post when it is available.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  // canClaimItem has ensured a non-empty actor, so ownerId is set and the dereference below holds.
  next.ownerId = ctx.actorId;
  next.claimedAt = ctx.now;
  // The author takes their own routed work at once, without waiting for the window.
  if (isSender(item, ctx) && (item.state == ItemState::scheduled || !item.deliveredAt)) {
    next.state = ItemState::open;
    next.deliverAt = ctx.now;
    next.deliveredAt = ctx.now;
  }
  return changed(std::move(next), event(item, ctx,
                                        {EventKind::claimed, false, std::nullopt, {{"ownerId", *ctx.actorId}}}));
}

Result reassign(const Item& item, const Nullable<std::string>& toOwnerId, std::string_view deliverAt,
                const ActionContext& ctx) {
  if (!isOpenOrSnoozed(item)) return refuse("This item is not in anyone\u2019s queue yet.");
  if (!isOwner(item, ctx)) return refuse("Only the current owner can send this back.");

  // An empty string counts as no suggestion.
  const bool suggested = toOwnerId && !toOwnerId->empty();
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  // With a suggestion the item goes straight to that person, scheduled for deliverAt, with any
  // snooze dropped.
  if (suggested) {
    next.ownerId = *toOwnerId;
    next.eligibleOwnerIds = std::vector<std::string>{*toOwnerId};
    next.claimedAt = ctx.now;
    next.state = ItemState::scheduled;
    next.deliverAt = std::string(deliverAt);
    next.deliveredAt.reset();
    next.snoozedUntil.reset();
  } else {
    // The subject stays recorded: the event is evidence that this person does
    // not own it, and routing reads the item's subject with it.
    next.state = ItemState::needs_routing;
    next.ownerId.reset();
    next.eligibleOwnerIds = std::vector<std::string>{};
    // claimedAt is written as null rather than left absent.
    next.claimedAt = nullptr;
  }
  json::Object data{{"from", orNull(item.ownerId)},
                    {"to", suggested ? json::Value(*toOwnerId) : json::Value(nullptr)},
                    {"suggested", suggested}};
  return changed(std::move(next), event(item, ctx, {EventKind::reassigned, false, std::nullopt, std::move(data)}));
}

Result retype(const Item& item, ItemType type, const Nullable<std::string>& recomputedDueAt,
              const ActionContext& ctx) {
  if (item.state == ItemState::done) return refuse("This is closed.");
  // Permission is checked before the same-type no-op, so only the two people on the item get it.
  if (!isOwner(item, ctx) && !isSender(item, ctx)) return refuse("Only the two people on this item can change its type.");
  if (item.type == type) return unchanged(item);
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.type = type;
  // A recomputed date replaces only an inferred one; a date someone set survives the retype.
  if (item.dueIsInferred && recomputedDueAt) next.dueAt = recomputedDueAt;
  json::Object data{{"from", wireName(item.type)}, {"to", wireName(type)}};
  return changed(std::move(next), event(item, ctx, {EventKind::retyped, false, std::nullopt, std::move(data)}));
}

Result snooze(const Item& item, std::string_view until, std::string_view reason, const ActionContext& ctx) {
  if (item.state != ItemState::open) return refuse("Only an item in your queue can be snoozed.");
  if (!isOwner(item, ctx)) return refuse("Only the owner can snooze this.");
  // hasSnoozed is set below and no action here clears it, so an item is snoozed by its owner at
  // most once.
  if (item.hasSnoozed) return refuse("You have snoozed this once. That is the limit.");
  std::string_view trimmed = trimScript(reason);
  if (trimmed.empty()) return refuse("Say why, in a few words.");
  auto untilMs = ms(until);
  auto now = ms(ctx.now);
  // Both times must parse and until must be strictly later than now.
  if (!untilMs || !now || *untilMs <= *now) return refuse("Pick a time in the future.");
  // Snoozing to exactly the deadline is allowed; an inferred date is no deadline.
  if (auto deadline = deadlineMs(item); deadline && *untilMs > *deadline) return refuse("That is past the deadline.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::snoozed;
  next.snoozedUntil = std::string(until);
  next.hasSnoozed = true;
  return changed(std::move(next),
                 event(item, ctx, {EventKind::snoozed, false, std::string(trimmed), {{"until", until}}}));
}

Result wakeNow(const Item& item, const ActionContext& ctx) {
  if (item.state != ItemState::snoozed) return refuse("This item is not snoozed.");
  // Unlike the timed wake, the owner's wake records a woken event.
  if (!isOwner(item, ctx)) return refuse("Only the owner can wake this.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::open;
  next.snoozedUntil.reset();
  return changed(std::move(next), event(item, ctx, {EventKind::woken}));
}

Result transferOwner(const Item& item, std::string_view toOwnerId, const std::vector<std::string>& eligibleIds,
                     std::string_view deliverAt, std::int64_t expectedVersion, const ActionContext& ctx) {
  // The version check runs first, so a stale request is refused before anything else is looked at.
  if (item.version != expectedVersion) return refuse("This work changed. Review its current status and try again.");
  // isOwner guarantees an actor, so the comparison with *ctx.actorId below has a value.
  if (!ctx.companyMember || !isOwner(item, ctx))
    return refuse("Only the current responsible person can transfer this work.");
  if (!isOpenOrSnoozed(item)) return refuse("Only delivered work can be transferred.");
  if (toOwnerId == *ctx.actorId || !contains(eligibleIds, toOwnerId))
    return refuse("Choose another active owner of this subject.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  // The new owner is not claimed: claimedAt is null and the work is redelivered at deliverAt, with
  // eligibleIds replacing the list.
  next.ownerId = std::string(toOwnerId);
  next.eligibleOwnerIds = eligibleIds;
  next.claimedAt = nullptr;
  next.state = ItemState::scheduled;
  next.deliverAt = std::string(deliverAt);
  next.deliveredAt.reset();
  next.snoozedUntil.reset();
  json::Object data{{"from", orNull(item.ownerId)}, {"to", toOwnerId}, {"expectedVersion", expectedVersion}};
  return changed(std::move(next),
                 event(item, ctx, {EventKind::owner_transferred, false, std::nullopt, std::move(data)}));
}

Result changeDue(const Item& item, std::string_view dueAt, const ActionContext& ctx,
                 std::optional<std::int64_t> expectedVersion) {
  // A stale expected version refuses first; without one, the version is not compared.
  if (expectedVersion && *expectedVersion != item.version)
    return refuse("This work changed. Review its current date and try again.");
  auto due = ms(dueAt);
  auto now = ms(ctx.now);
  // The text must have the strict shape isFullIsoInstant checks, parse, and lie after now.
  if (!isFullIsoInstant(dueAt) || !due || !now || *due <= *now)
    return refuse("Choose a future due date.");
  if (item.state == ItemState::done) return refuse("This is closed.");
  if (!isOwner(item, ctx) && !isSender(item, ctx)) return refuse("Only the two people on this item can change the date.");
  // Without an expected version only an inferred date may change; once changed the date is no
  // longer inferred, so a later change needs the version.
  if (!expectedVersion && !item.dueIsInferred) return refuse("This date came from the request itself.");

  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.dueAt = std::string(dueAt);
  next.dueIsInferred = false;
  // deadlineMs gives nothing for an inferred or unparsable old date, so "from" is null in those
  // cases.
  json::Object data{{"from", deadlineMs(item) ? json::Value(*item.dueAt) : json::Value(nullptr)}, {"to", dueAt}};
  if (expectedVersion) data.append("expectedVersion", *expectedVersion);
  return changed(std::move(next), event(item, ctx, {EventKind::due_changed, false, std::nullopt, std::move(data)}));
}

Result seenFyi(const Item& item, const ActionContext& ctx) {
  // Only an FYI's owner closes it by seeing it; repeats after closing are no-ops.
  if (item.type != ItemType::fyi) return refuse("Only an FYI closes on being seen.");
  if (item.state == ItemState::done) return unchanged(item);
  if (!isOwner(item, ctx)) return refuse("Only the recipient closes this.");
  auto step = advanced(item, ctx);
  if (!step) return std::unexpected(step.error());
  Item next = std::move(*step);
  next.state = ItemState::done;
  next.closedAt = ctx.now;
  return changed(std::move(next), event(item, ctx, {EventKind::closed, false, std::nullopt, {{"seen", true}}}));
}

// ---- Nudge instant ----

std::int64_t nudgeAt(std::int64_t deliveredAtMs, std::int64_t dueAtMs) {
  // Halfway from delivery to due: delivered 1000 and due 1006 give 1003.
  const std::int64_t span = dueAtMs - deliveredAtMs;
  // Floor, not truncation: a deadline before delivery rounds towards the past.
  std::int64_t half = span / 2;
  // C++ division truncates towards zero, so odd negative spans need one less: delivered 1000 and
  // due 995 give span −5, −5 / 2 is −2, adjusted to −3, giving 997.
  if (span < 0 && span % 2 != 0) half -= 1;
  return deliveredAtMs + half;
}

std::optional<std::string> nudgeAt(std::string_view deliveredAt, std::string_view dueAt) {
  auto delivered = ms(deliveredAt);
  auto due = ms(dueAt);
  // Either text failing to parse gives nullopt rather than a guessed instant.
  if (!delivered || !due) return std::nullopt;
  return formatInstant(nudgeAt(*delivered, *due));
}

}  // namespace veltrin::domain
