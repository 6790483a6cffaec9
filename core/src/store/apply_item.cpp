// Applying a state-machine result to the store: the item, its events, the
// outbox operations they stand for, and the undo window that holds those
// operations back for five seconds.
#include <algorithm>

#include "filtering.hpp"
#include "learning.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// Maps an event to the outbox operation it stands for. A closed event becomes withdraw or done
// according to its withdrawn flag, and kinds under default produce no operation.
std::optional<std::string_view> operationKind(const ItemEvent& e) {
  switch (e.kind) {
    case EventKind::owner_transferred: return "transfer_owner";
    case EventKind::closed: {
      const json::Value* w = e.data.find("withdrawn");
      return w && w->asBool().value_or(false) ? "withdraw" : "done";
    }
    case EventKind::reply: return "reply";
    case EventKind::reassigned: return "reassign";
    case EventKind::snoozed: return "snooze";
    case EventKind::woken: return "wake";
    case EventKind::reopened: return "reopen";
    case EventKind::retyped: return "retype";
    case EventKind::due_changed: return "change_due";
    default: return std::nullopt;
  }
}

json::Value nullable(const Nullable<std::string>& v) { return v ? json::Value(*v) : json::Value(); }

// False when the key is missing or not a boolean.
bool flagged(const ItemEvent& e, std::string_view key) {
  const json::Value* v = e.data.find(key);
  return v && v->asBool().value_or(false);
}

// Every payload carries the same fixed keys, null where the item or event has no value;
// attachmentIds, mentionedPersonIds and until appear only when present in the event data.
json::Value operationPayload(const State& s, const Item& item, const ItemEvent& e, std::int64_t expectedVersion) {
  json::Object p;
  if (e.kind == EventKind::reply) {
    const json::Value* drafts = s.fields.get("replyDrafts");
    // A reply takes the actor's saved draft for this item from replyDrafts, keyed by itemKey of
    // company, actor and item; without an actor no draft is looked up.
    const json::Value* draft =
        drafts && e.actorId ? drafts->get(itemKey(item.companyId, *e.actorId, item.id)) : nullptr;
    if (draft) p.append("draft", *draft);
  }
  p.append("expectedVersion", static_cast<long long>(expectedVersion));
  for (std::string_view key : {"attachmentIds", "mentionedPersonIds"})
    if (const json::Value* v = e.data.find(key)) p.append(std::string(key), *v);
  p.append("body", nullable(e.body));
  p.append("outcome", nullable(item.outcome));
  const json::Value* to = e.data.find("to");
  p.append("toOwnerId", to ? *to : json::Value());
  // The area is sent as null while the item still needs routing.
  p.append("areaId", item.state == ItemState::needs_routing ? json::Value() : nullable(item.areaId));
  if (const json::Value* until = e.data.find("until")) p.append("until", *until);
  // reason and body are both filled from the event body.
  p.append("reason", nullable(e.body));
  p.append("type", std::string(wireName(item.type)));
  p.append("dueAt", nullable(item.dueAt));
  return p;
}

}  // namespace

void Store::applyItem(const Item& next, const std::vector<ItemEvent>& events, const std::optional<std::string>& undoLabel,
                      std::int64_t nowMs, bool local) {
  (void)batch([&]() -> Done {
    const State& s = *state_;
    // The item as it was before this change, or null for a new item; its version and copy feed the
    // payload and the undo record.
    auto previous = std::ranges::find(*s.items, next.id, &Item::id);
    const Item* prev = previous == s.items->end() ? nullptr : &*previous;

    // A lesson is due only while not connected, with an area set, and when some reassignment was
    // flagged as an explicit subject choice.
    bool lessonDue = !connected && next.areaId && std::ranges::any_of(events, [](const ItemEvent& e) {
      return e.kind == EventKind::reassigned && flagged(e, "explicitSubjectChoice");
    });
    bool withdrawal = std::ranges::any_of(
        events, [](const ItemEvent& e) { return e.kind == EventKind::closed && flagged(e, "withdrawn"); });
    const std::string scope = learningScope(next.companyId);
    std::vector<RoutingExample> lessons = learningOf(s);
    std::vector<RoutingExample> noted;
    // The item's lessons in this scope, taken before a withdrawal erases them, so undo can put
    // them back.
    for (const auto& l : lessons)
      if (l.companyId == scope && l.sourceId == next.id) noted.push_back(l);

    Patch p;
    if (withdrawal) {
      std::erase_if(lessons, [&](const RoutingExample& l) { return l.companyId == scope && l.sourceId == next.id; });
      p.field("routingLearning", listToJson(lessons));
    }
    std::vector<Item> items = *s.items;
    // Replaces the item in place by id, or appends it when new, so item order is kept.
    if (auto it = std::ranges::find(items, next.id, &Item::id); it != items.end()) *it = next;
    else items.push_back(next);
    p.items = share(std::move(items));
    std::vector<ItemEvent> allEvents = *s.events;
    allEvents.insert(allEvents.end(), events.begin(), events.end());
    p.events = share(std::move(allEvents));

    // Outbox operations are queued only for local changes while connected; other changes only
    // update items and events.
    if (local && connected) {
      std::vector<PendingOp> pending = *s.pending;
      for (const ItemEvent& e : events) {
        auto kind = operationKind(e);
        if (!kind) continue;
        PendingOp op;
        op.id = makeId("op", nowMs, host_);
        op.itemId = next.id;
        op.kind = std::string(*kind);
        op.at = e.createdAt;
        op.localEventId = e.id;
        op.companyId = next.companyId;
        op.personId = e.actorId ? Field<std::string>(*e.actorId) : Field<std::string>(nullptr);
        // expectedVersion is the previous version, or next.version - 1 for a new item, so a new
        // item at version 1 sends 0.
        op.payload = operationPayload(s, next, e, prev ? prev->version : next.version - 1);
        // With an undo label the operation waits out the undo window, so undo can drop it before
        // it becomes ready.
        op.readyAt = undoLabel ? nowMs + UNDO_WINDOW_MS : nowMs;
        pending.push_back(std::move(op));
      }
      p.pending = share(std::move(pending));
    }

    // A new item gets no undo record since there is nothing to restore; a new record replaces any
    // earlier one.
    if (undoLabel && prev) {
      Undo u;
      u.label = *undoLabel;
      u.itemId = next.id;
      u.restore = *prev;
      u.expiresAt = nowMs + UNDO_WINDOW_MS;
      std::vector<std::string> ids;
      for (const auto& e : events) ids.push_back(e.id);
      u.eventIds = std::move(ids);
      if (lessonDue || withdrawal) {
        u.learningRestore = std::move(noted);
        u.learningScope = scope;
      }
      p.undo = share(std::optional<Undo>(std::move(u)));
    }
    set(p);
    // Runs after set(p), so the patch is already applied when the lesson is recorded.
    if (lessonDue) learnSubject(next, *next.areaId, next.updatedAt);
    return {};
  });
}

void Store::undo(std::int64_t nowMs) {
  const State& s = *state_;
  const auto& record = *s.undo;
  // No-op without a record or once nowMs reaches expiresAt, so an undo exactly at expiry does
  // nothing.
  if (!record || nowMs >= record->expiresAt) return;
  Patch p;
  if (record->learningRestore && record->learningScope) {
    std::vector<RoutingExample> lessons = learningOf(s);
    // Replaces whatever lessons the item has now in that scope with the snapshot taken before the
    // change.
    std::erase_if(lessons, [&](const RoutingExample& l) {
      return l.companyId == *record->learningScope && l.sourceId == record->itemId;
    });
    lessons.insert(lessons.end(), record->learningRestore->begin(), record->learningRestore->end());
    p.field("routingLearning", listToJson(lessons));
  }
  std::vector<Item> items = *s.items;
  if (auto it = std::ranges::find(items, record->itemId, &Item::id); it != items.end()) *it = record->restore;
  else items.push_back(record->restore);
  p.items = share(std::move(items));
  IdSet undone;
  if (record->eventIds) undone.insert(record->eventIds->begin(), record->eventIds->end());
  // Removes the queued operations of the undone events; operations with no local event id are
  // kept.
  p.pending = keepWhere(s.pending, [&](const PendingOp& op) {
    const std::string* local = op.localEventId.get();
    return !local || !contains(undone, *local);
  });
  p.events = keepWhere(s.events, [&](const ItemEvent& e) { return !contains(undone, e.id); });
  // Clearing the record makes a second undo a no-op.
  p.undo = share(std::optional<Undo>{});
  set(p);
}

}  // namespace veltrin::store
