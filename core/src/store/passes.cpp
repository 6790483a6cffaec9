// The three passes every update runs through, and the visible state. They
// only ever remove: a pass never fails and never adds anything.
#include <algorithm>
#include <unordered_map>

#include "filtering.hpp"
#include "readability.hpp"
#include "veltrin/store/restriction.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// True when some id in `before` has no match in `after`, even if `after` gained other entries.
template <class T>
bool anyGone(const std::vector<T>& before, const std::vector<T>& after) {
  IdSet now;
  for (const T& r : after) now.insert(r.id);
  return std::ranges::any_of(before, [&](const T& r) { return !contains(now, r.id); });
}

bool metadataRemoved(const State& before, const State& next, const State& restricted) {
  if (scopeRedacted(next, restricted)) return true;
  // Only a shrinking list can have lost something; a list that grew and lost
  // an entry at once is caught by the "gone" checks.
  if (restricted.areas->size() < before.areas->size() || restricted.people->size() < before.people->size() ||
      restricted.items->size() < before.items->size())
    return true;
  if (anyGone(*before.areas, *restricted.areas) || anyGone(*before.people, *restricted.people)) return true;
  const Person* was = findPerson(before, before.meId);
  const Person* is = findPerson(next, next.meId);
  // A change in the current person's access version counts as removed metadata, but only when that
  // person is found both before and after.
  return was && is && was->accessVersion != is->accessVersion;
}

// The ids of events that belong to items in `itemIds`.
IdSet eventsOf(const std::vector<ItemEvent>& events, const IdSet& itemIds) {
  IdSet out;
  for (const ItemEvent& e : events)
    if (contains(itemIds, e.itemId)) out.insert(e.id);
  return out;
}

// A set_order op without a payload or an `itemIds` array is dropped. An empty list passes
// `all_of`, so it is kept.
bool setOrderReadable(const PendingOp& op, const IdSet& readable) {
  const json::Value* ids = op.payload ? op.payload->get("itemIds") : nullptr;
  if (!ids || !ids->isArray()) return false;
  return std::ranges::all_of(*ids->asArray(),
                             [&](const json::Value& v) { return v.isString() && contains(readable, *v.asString()); });
}

// Everything that hangs on items: only what hangs on readable ones stays.
void keepReadable(State& s, const IdSet& readable, const std::string& account, bool everything) {
  // `keepWhere` hands back the same shared list when nothing is dropped, so unchanged lists still
  // compare equal by pointer.
  s.items = keepWhere(s.items, [&](const Item& i) { return contains(readable, i.id); });
  s.events = keepWhere(s.events, [&](const ItemEvent& e) { return contains(readable, e.itemId); });
  s.pending = keepWhere(s.pending, [&](const PendingOp& op) {
    if (op.kind == "set_order") return setOrderReadable(op, readable);
    return contains(readable, op.itemId);
  });
  filterArrayField(s, "localFiles", [&](const json::Value& f) { return contains(readable, stringAt(f, "itemId")); });
  // Event ids are taken after the events were filtered, so reactions survive only on reply events
  // of readable items.
  IdSet eventIds = eventsOf(*s.events, readable);
  filterArrayField(s, "reactions",
                   [&](const json::Value& r) { return contains(eventIds, stringAt(r, "replyEventId")); });
  // visibleState passes false, so drafts, notifications, per-account lists, subject creations and
  // undo are left as stored.
  if (!everything) return;
  filterObjectField(s, "replyDrafts",
                    [&](const std::string&, const json::Value& d) { return contains(readable, stringAt(d, "itemId")); });
  filterArrayField(s, "notifications", [&](const json::Value& n) { return contains(readable, stringAt(n, "itemId")); });
  // Read marks for mentions are event ids, so they are checked against surviving events, not
  // items.
  filterAccountList(s, "mentionReadIds", account, [&](const std::string& id) { return contains(eventIds, id); });
  // Only the current account's entry in each map is filtered; other accounts' lists are left
  // untouched.
  for (std::string_view f : {"hiddenItemIds", "personalOrder", "personalPins"})
    filterAccountList(s, f, account, [&](const std::string& id) { return contains(readable, id); });
  // Subject creations by other people stay whatever their item; only the current person's must
  // point at a readable item.
  filterObjectField(s, "subjectCreations", [&](const std::string&, const json::Value& c) {
    return stringAt(c, "personId") != s.meId || contains(readable, stringAt(c, "itemId"));
  });
  if (const auto& undo = *s.undo; undo && !contains(readable, undo->itemId)) s.undo = share(std::optional<Undo>{});
}

// Readability depends on the people, the subjects, who the current person
// is and the items themselves (a private item handed on to a subject someone
// else owns leaves its former owner's reach), so a patch touching any of them
// may have made something unreadable.
bool mayChangeReadability(const Patch& p) { return p.areas || p.people || p.meId || p.items; }

bool anyUnreadable(const std::vector<Item>& items, const IdSet& readable) {
  return std::ranges::any_of(items, [&](const Item& i) { return !contains(readable, i.id); });
}

}  // namespace

// Skips states not yet hydrated or with no current person. Collaborators are rechecked on every
// update, while others only when the patch touches people, subjects, the current person or items.
// The account key has the form "companyId:meId".
State privacyPass(const State& before, State next, const Patch& patch, bool* photoCacheCleared) {
  if (!next.hydrated) return next;
  const Person* me = findPerson(next, next.meId);
  if (!me) return next;
  bool collaborator = membershipOf(*me) == MembershipKind::collaborator;
  if (!mayChangeReadability(patch) && !collaborator) return next;
  const std::string account = me->companyId + ":" + next.meId;

  State restricted = restrictWorkspace(next);
  bool pendingCleanup = metadataRemoved(before, next, restricted);
  // The out flag is only ever raised here, never reset, and may be null.
  if (pendingCleanup && photoCacheCleared) *photoCacheCleared = true;

  Readability rules(restricted.meId, *restricted.people, *restricted.areas);
  IdSet readable = readableItemIds(rules, *restricted.items);
  keepReadable(restricted, readable, account, true);

  // Redacted: an item that was in memory, or that the update brought in (a
  // saved workspace being loaded), and is not readable. Older saved copies may
  // still hold it.
  if (anyUnreadable(*before.items, readable) || anyUnreadable(*next.items, readable)) pendingCleanup = true;
  // This pass only sets the flag; nothing here clears it.
  if (pendingCleanup) restricted.fields.set("privacyCleanupPending", json::Value(true));
  return restricted;
}

// Runs only when the patch touches items, events, subjects, people or the current person. A record
// stored for another account is dropped whole. Otherwise each id list and the receipts keep only
// reply events on readable items, and non-string ids are dropped too.
State replyDeliveryPass(State next, const Patch& p) {
  const json::Value* rd = next.fields.get("replyDelivery");
  if (!rd || !rd->isObject()) return next;
  if (!(p.items || p.events || p.areas || p.people || p.meId)) return next;
  if (stringAt(*rd, "account") != accountOf(next)) {
    next.fields.erase("replyDelivery");
    return next;
  }
  Readability rules(next.meId, *next.people, *next.areas);
  IdSet readable = readableItemIds(rules, *next.items);
  IdSet replies;
  for (const ItemEvent& e : *next.events)
    if (e.kind == EventKind::reply && contains(readable, e.itemId)) replies.insert(e.id);

  json::Object out = *rd->asObject();
  bool changed = false;
  for (std::string_view list : {"confirmedIds", "receivedIds", "readIds", "readRequests"}) {
    json::Value* ids = out.find(list);
    if (!ids || !ids->isArray()) continue;
    auto& a = *ids->asArray();
    auto dropped = std::erase_if(a, [&](const json::Value& v) { return !v.isString() || !contains(replies, *v.asString()); });
    changed = changed || dropped > 0;
  }
  if (json::Value* receipts = out.find("receipts"); receipts && receipts->isArray()) {
    auto dropped = std::erase_if(*receipts->asArray(),
                                 [&](const json::Value& r) { return !contains(replies, stringAt(r, "replyEventId")); });
    changed = changed || dropped > 0;
  }
  // The field is rewritten only when something was dropped.
  if (changed) next.fields.set("replyDelivery", json::Value(std::move(out)));
  return next;
}

// Also runs when the patch touches `agentRuns` itself. A run survives only if its item exists, is
// not private and is readable, so a run on a private item goes even when that item is readable.
State agentRunPass(State next, const Patch& p) {
  const json::Value* runs = next.fields.get("agentRuns");
  if (!runs || !runs->isObject()) return next;
  if (!(p.touchesField("agentRuns") || p.items || p.people || p.areas || p.meId)) return next;
  if (stringAt(*runs, "account") != accountOf(next)) {
    next.fields.erase("agentRuns");
    return next;
  }
  Readability rules(next.meId, *next.people, *next.areas);
  // The views point into `next.items`, which this pass never changes, so they stay valid.
  std::unordered_map<std::string_view, const Item*> items;
  for (const Item& i : *next.items) items.emplace(i.id, &i);
  const json::Value* list = runs->get("runs");
  if (!list || !list->isArray()) return next;
  json::Array kept;
  for (const auto& run : *list->asArray()) {
    auto it = items.find(stringAt(run, "itemId"));
    if (it != items.end() && visibilityOf(*it->second) != Visibility::private_ && rules.item(*it->second))
      kept.push_back(run);
  }
  if (kept.size() == list->asArray()->size()) return next;
  json::Object out = *runs->asObject();
  out.set("runs", json::Value(std::move(kept)));
  next.fields.set("agentRuns", json::Value(std::move(out)));
  return next;
}

// Has no earlier state or patch, so it never flags cleanup. It passes an empty account with false,
// so only item-bound lists are filtered.
State visibleState(const State& raw) {
  State v = restrictWorkspace(raw);
  Readability rules(v.meId, *v.people, *v.areas);
  IdSet readable = readableItemIds(rules, *v.items);
  keepReadable(v, readable, std::string(), false);
  return v;
}

}  // namespace veltrin::store
