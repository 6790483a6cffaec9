/*
 * Assembles the JSON model of one item's conversation page, and a plain-text copy of the item for
 * pasting into an AI tool. conversationPage reads the visible state once: it resolves the viewer,
 * the item's pending operations and a subject the viewer may read, builds and groups the timeline,
 * then asks the panel helpers for the status line, primary action, action flags and give
 * candidates, and serialises everything into one object. Enum values become strings by indexing
 * name tables, so each table must follow its enum's order. cutText shortens titles counting
 * characters the way script strings do.
 */
#include "veltrin/item/page.hpp"

#include <algorithm>

#include "veltrin/box/create.hpp"
#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/item/panel.hpp"
#include "veltrin/item/timeline.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/queue_screen/arrange.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin::item {

using domain::Item;
using domain::ItemState;

namespace {

// Indexed by enum value through nameOf, so each table's order must match its enum exactly.
constexpr std::string_view kActorKinds[] = {"me", "person", "former", "system"};
constexpr std::string_view kPrimaryKinds[] = {"none", "claim", "done"};
// As box::ReceiptStatus, in its order.
constexpr std::string_view kReceipts[] = {"needsSubject", "needsAttention", "findingSubject", "completed",
                                          "localPreview", "scheduled", "awaitingClaim", "assigned"};
constexpr std::string_view kLineKinds[] = {"scheduledFor", "receipt", "queue"};
constexpr std::string_view kStatusKinds[] = {"completed", "needsSubject", "scheduled", "awaitingOwner",
                                             "withYou", "withOwner", "withUnknown"};

// Converts an enum to its wire string by using its underlying value as an index into the table.
template <class E, std::size_t N>
json::Value nameOf(const std::string_view (&names)[N], E value) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

// Absent values serialise as JSON null, so the key is always present.
json::Value optional(const std::optional<std::string>& text) { return text ? json::Value(*text) : json::Value(); }
json::Value optional(const std::optional<std::int64_t>& ms) { return ms ? json::Value(*ms) : json::Value(); }

std::optional<std::string> personName(const store::State& state, std::string_view id) {
  const domain::Person* p = store::findPerson(state, id);
  return p ? std::optional<std::string>(p->name) : std::nullopt;
}

// Reads the free-form agentRuns field: the item counts as being worked on when any run for it is
// ready, running, blocked or awaiting approval. Runs with a missing or non-string itemId or state
// are skipped, and a missing or non-array list means no agent is working.
bool agentWorking(const store::State& state, std::string_view itemId) {
  const json::Value* runs = state.fields.get("agentRuns");
  const json::Value* list = runs ? runs->get("runs") : nullptr;
  if (!list || !list->isArray()) return false;
  for (const json::Value& run : *list->asArray()) {
    const json::Value* item = run.get("itemId");
    const json::Value* runState = run.get("state");
    if (!item || !item->asString() || *item->asString() != itemId || !runState || !runState->asString()) continue;
    const std::string& s = *runState->asString();
    if (s == "ready" || s == "running" || s == "blocked" || s == "awaiting_approval") return true;
  }
  return false;
}

json::Value actorJson(const Actor& actor) {
  return json::Object{{"kind", nameOf(kActorKinds, actor.kind)}, {"name", actor.name}};
}

json::Value labelJson(const EventLabel& label) {
  return json::Object{{"key", std::string(labelKey(label.kind))},
                      {"name", optional(label.name)},
                      {"subject", optional(label.subject)},
                      {"agent", optional(label.agent)},
                      {"text", optional(label.text)},
                      {"byMe", label.byMe}};
}

// Actor and label are resolved against the current people and areas, relative to the viewer;
// pending is true while the event still awaits acknowledgement.
json::Value entryJson(const TimelineEntry& entry, const store::State& state) {
  const domain::ItemEvent& e = entry.event;
  return json::Object{
      {"id", e.id},
      {"kind", std::string(domain::wireName(e.kind))},
      {"at", entry.at},
      {"actor", actorJson(actorOf(e.actorId, *state.people, state.meId))},
      {"label", labelJson(eventLabel(e, *state.people, *state.areas, state.meId))},
      {"body", e.body ? json::Value(*e.body) : json::Value()},
      {"grouped", entry.grouped},
      {"pending", entry.awaitingAck},
  };
}

// The name is null when the person is not in the visible state; me marks the viewer's own line.
json::Value personLine(const store::State& state, std::string_view role, std::string_view id) {
  return json::Object{{"role", std::string(role)},
                      {"id", std::string(id)},
                      {"name", optional(personName(state, id))},
                      {"me", id == state.meId}};
}

// The small threshold is checked first, so the longest titles get the smallest type and anything
// at or under the medium threshold is large.
std::string titleSize(std::size_t length) {
  if (length > TITLE_SMALL_ABOVE) return "small";
  if (length > TITLE_MEDIUM_ABOVE) return "medium";
  return "large";
}

// Bytes in the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Returns the text unchanged when it fits; otherwise walks whole UTF-8 sequences, stops before the
// count would exceed max and appends an ellipsis. Example: "ab😀c" is 5 units; with max 3, a and b
// make 2, the emoji would make 4, so the result is "ab…". The ellipsis is added on top of max.
std::string cutText(std::string_view text, std::size_t max) {
  if (domain::scriptLength(text) <= max) return std::string(text);
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // The min keeps a sequence cut short at the end of the text from moving at past its size.
    std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    // A four-byte character counts as 2 units, matching its UTF-16 length.
    std::size_t width = length == 4 ? 2 : 1;  // astral characters count twice, as script strings do
    if (units + width > max) break;
    units += width;
    at += length;
  }
  return std::string(text.substr(0, at)) + "\u2026";
}

// An unknown item gives an empty string. Unknown or missing people are written as "A former
// colleague", only reply events are listed, and continuation lines of a reply are indented two
// spaces so they stay under their bullet.
std::string copyForAi(const store::State& visible, std::string_view itemId) {
  auto found = std::ranges::find(*visible.items, itemId, &Item::id);
  if (found == visible.items->end()) return {};
  const Item& item = *found;
  auto nameOrFormer = [&](const domain::Nullable<std::string>& id) {
    auto name = id ? personName(visible, *id) : std::nullopt;
    return name ? *name : std::string("A former colleague");
  };
  std::string out = "Post from " + nameOrFormer(item.senderId);
  if (item.areaId)
    if (const domain::Area* area = domain::findArea(*visible.areas, *item.areaId)) out += " \u00B7 Subject: " + area->name;
  if (item.state == ItemState::done) out += " \u00B7 Completed";
  out += "\n\n" + item.body;
  std::vector<TimelineEntry> timeline = buildTimeline(item, *visible.events, *visible.pending);
  bool first = true;
  for (const TimelineEntry& entry : timeline) {
    if (entry.event.kind != domain::EventKind::reply) continue;
    // The Replies heading is written once, before the first reply, and not at all when there are
    // none.
    if (first) out += "\n\nReplies:";
    first = false;
    std::string text = entry.event.body.value_or("");
    std::string indented;
    for (char c : text) {
      indented.push_back(c);
      if (c == '\n') indented += "  ";
    }
    out += "\n- " + nameOrFormer(entry.event.actorId) + ": " + indented;
  }
  // A blank outcome is left out.
  if (item.outcome && !domain::isBlank(*item.outcome)) out += "\nOutcome: " + *item.outcome;
  return out;
}

// A missing item yields a null page rather than an error, so the caller can tell a vanished item
// from a failure; the only failure is reply grouping.
std::expected<json::Value, std::string> conversationPage(const store::State& visible, const PageRequest& request,
                                                         const Host& host) {
  auto found = std::ranges::find(*visible.items, request.itemId, &Item::id);
  if (found == visible.items->end()) return json::Value();
  const Item& item = *found;
  const std::string& me = visible.meId;
  const std::string zone = box::companySettingsOf(visible).timezone;
  // Times on the page are grouped and shown in the company's timezone.
  Zone tz{host, zone};

  const domain::Person* mePerson = store::findPerson(visible, me);
  Viewer viewer{me, mePerson && store::isActive(*mePerson),
                mePerson && domain::membershipOf(*mePerson) == domain::MembershipKind::member};
  ItemOperations ops = operationsFor(*visible.pending, item.id);

  const domain::Area* area = item.areaId ? domain::findArea(*visible.areas, *item.areaId) : nullptr;
  // A subject the viewer may not read is dropped here; restrictedSubject later tells the client
  // the item still has one.
  if (area && mePerson && !domain::canReadArea(*area, *mePerson)) area = nullptr;

  std::vector<TimelineEntry> timeline = buildTimeline(item, *visible.events, *visible.pending);
  // Only the failure of reply grouping is used here; it aborts the whole page.
  if (auto grouped = groupReplies(timeline, tz); !grouped) return std::unexpected(grouped.error());

  // "With you" sits under the latest claim the person made while it is still theirs.
  std::optional<std::string> withYouAfter;
  // Applies only to an open item the viewer owns with no pending responsibility change. The
  // reverse scan stops at the newest claim, so if someone else claimed last, an older claim by the
  // viewer is ignored.
  if (item.state == ItemState::open && item.ownerId && *item.ownerId == me && !ops.responsibilityPending()) {
    for (auto it = timeline.rbegin(); it != timeline.rend(); ++it) {
      if (it->event.kind != domain::EventKind::claimed) continue;
      if (it->event.actorId && *it->event.actorId == me) withYouAfter = it->event.id;
      break;
    }
  }

  json::Array entries;
  json::Array activity;
  std::int64_t replies = 0;
  std::optional<std::int64_t> newestReplyAt;
  std::optional<std::string> newestReplyId;
  // The newest reply is the last one in timeline order; the created event is left out of the
  // visible timeline.
  for (const TimelineEntry& entry : timeline) {
    if (entry.event.kind == domain::EventKind::reply) {
      ++replies;
      newestReplyAt = entry.at;
      newestReplyId = entry.event.id;
    }
    if (entry.event.kind != domain::EventKind::created) entries.push_back(entryJson(entry, visible));
  }
  // Activity lists up to ACTIVITY_MAX non-reply events, newest first, including the created event.
  for (auto it = timeline.rbegin(); it != timeline.rend() && activity.size() < ACTIVITY_MAX; ++it)
    if (it->event.kind != domain::EventKind::reply) activity.push_back(entryJson(*it, visible));

  std::optional<std::int64_t> createdAt;
  if (auto ms = parseInstant(item.createdAt)) createdAt = *ms;
  // The trimmed body feeds only the title and its size; the raw body is sent unchanged.
  std::string body(domain::trimScript(item.body));

  json::Value subject;
  if (area) {
    subject = json::Object{{"id", area->id},
                           {"name", area->name},
                           {"parentPath", domain::parentPathOf(*visible.areas, area->id)}};
  }

  // The receipt is computed as if the item were saved, and as local when the page is not
  // connected.
  box::ReceiptFacts facts;
  facts.save = box::SaveState::saved;
  facts.local = !request.connected;
  StatusLine line = statusLine(item, viewer, ops, *visible.people, box::receiptOf(visible, item.id, facts).status);
  // ownerName comes from the scheduled owner on a scheduledFor line, otherwise from the queue
  // status, and is null when there is no owner.
  json::Object status{{"kind", nameOf(kLineKinds, line.kind)},
                      {"ownerName", line.kind == StatusLineKind::scheduledFor ? json::Value(line.ownerName)
                                                                             : optional(line.queue.ownerName)},
                      {"receipt", nameOf(kReceipts, line.receipt)},
                      {"queue", nameOf(kStatusKinds, line.queue.kind)},
                      {"snoozedUntil", optional(line.queue.snoozedUntil)}};

  // Each pending operation with an error is listed; ownership transfers and due-date changes are
  // flagged for review.
  json::Array failed;
  for (const store::PendingOp* op : ops.all) {
    const std::string* error = operationError(*op);
    if (!error) continue;
    failed.push_back(json::Object{{"id", op->id},
                                  {"kind", op->kind},
                                  {"error", *error},
                                  {"review", op->kind == "transfer_owner" || op->kind == "change_due"}});
  }

  // A running agent only affects the primary action's agentActive flag.
  PrimaryAction primary = primaryAction(item, viewer, ops, agentWorking(visible, item.id));
  std::vector<const domain::Person*> candidates = giveCandidates(item, area, *visible.people, me);
  ActionList actions = actionList(item, viewer, ops, !candidates.empty());

  json::Array giveTo;
  for (const domain::Person* p : candidates) giveTo.push_back(json::Object{{"id", p->id}, {"name", p->name}});
  json::Array moveTo;
  // Move targets are every leaf subject other than the current one; if none remain, the move
  // action is withdrawn even though actionList allowed it.
  if (actions.move) {
    for (const domain::Area& target : domain::leafSubjects(*visible.areas, host))
      if (!item.areaId || target.id != *item.areaId)
        moveTo.push_back(json::Object{{"id", target.id}, {"path", domain::pathOf(*visible.areas, target.id)}});
    if (moveTo.empty()) actions.move = false;
  }

  json::Array people;
  people.push_back(personLine(visible, "sender", item.senderId));
  if (item.ownerId) people.push_back(personLine(visible, "responsible", *item.ownerId));
  // Eligible owners are listed after the responsible person, skipping that person so no one
  // appears twice.
  for (const std::string& id : domain::eligibleOwnersOf(item))
    if (!item.ownerId || id != *item.ownerId) people.push_back(personLine(visible, "owner", id));

  const std::string account = store::accountOf(visible);
  // Pins as the queue shows them: the saved list with this person's unsent pin changes applied.
  const std::vector<std::string> pins = effectivePreferences(visible).pins;
  // The page reports pinned state apart from the pin action, so an item can show as pinned after
  // it is done.
  bool pinned = std::ranges::find(pins, item.id) != pins.end();

  return json::Object{
      {"id", item.id},
      {"item", domain::toJson(item)},
      {"timezone", zone},
      {"createdAt", optional(createdAt)},
      {"title", cutText(body, TITLE_MAX)},
      {"titleSize", titleSize(domain::scriptLength(body))},
      {"type", std::string(domain::wireName(item.type))},
      {"state", std::string(domain::wireName(item.state))},
      {"done", item.state == ItemState::done},
      {"private", domain::visibilityOf(item) == domain::Visibility::private_},
      {"urgent", item.urgent},
      {"subject", std::move(subject)},
      {"restrictedSubject", item.areaId.has_value() && !area},
      {"dueAt", optional(actualDueAt(item))},
      {"outcome", item.outcome ? json::Value(*item.outcome) : json::Value()},
      {"sender", actorJson(actorOf(item.senderId, *visible.people, me))},
      {"body", item.body},
      {"timeline", std::move(entries)},
      {"withYouAfter", optional(withYouAfter)},
      {"replies", replies},
      {"newestReply", newestReplyId ? json::Value(json::Object{{"id", *newestReplyId}, {"at", *newestReplyAt}})
                                    : json::Value()},
      {"seenKey", store::itemKey(item.companyId, me, item.id)},
      {"canReply", item.state == ItemState::open || item.state == ItemState::snoozed},
      {"status", std::move(status)},
      {"failed", std::move(failed)},
      {"primary", json::Object{{"kind", nameOf(kPrimaryKinds, primary.kind)},
                               {"disabled", primary.disabled || (primary.kind == PrimaryKind::done && actions.busy)},
                               {"needsOutcome", primary.needsOutcome},
                               {"agentActive", primary.agentActive}}},
      {"reopen", offersReopen(item, viewer, request.now)},
      {"actions", json::Object{{"give", actions.give},
                               {"move", actions.move},
                               {"wake", actions.wake},
                               {"snooze", actions.snooze},
                               {"notMine", actions.notMine},
                               {"pin", actions.pin},
                               {"pinned", pinned},
                               {"hide", actions.hide},
                               {"withdraw", actions.withdraw},
                               {"busy", actions.busy}}},
      {"giveTo", std::move(giveTo)},
      {"moveTo", std::move(moveTo)},
      {"member", viewer.member},
      {"people", std::move(people)},
      {"activity", std::move(activity)},
      {"account", account},
  };
}

}  // namespace veltrin::item
