// Merging the service's answers. The rules, in the order they run:
// an answer older than the acknowledged write is ignored; the acknowledged
// operation and replies the answer confirms leave the outbox; items the person
// may no longer read go with everything tied to them; the service's copy
// replaces an item unless a pending operation of this account protects it; a
// snapshot drops local items it does not hold; events merge by id; the rest of
// the answer is taken for this account.
#include "veltrin/sync/merge.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "veltrin/domain/state_machine.hpp"

namespace veltrin::sync {

using domain::EventKind;
using domain::Item;
using domain::ItemEvent;
using store::PendingOp;
using store::share;
using store::State;

namespace {

using IdSet = std::unordered_set<std::string>;

// Returns the member's text when it is present and a string, and an empty view otherwise. The view
// points into `v`, so it is only good while that value lives.
std::string_view textAt(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  return m && m->isString() ? std::string_view(*m->asString()) : std::string_view();
}

// Reads the text `operationId` from the event's data, or gives an empty view when it is missing or
// not a string.
std::string_view operationIdOf(const ItemEvent& e) {
  const json::Value* v = e.data.find("operationId");
  return v && v->isString() ? std::string_view(*v->asString()) : std::string_view();
}

json::Value idArray(const std::vector<std::string>& ids) {
  json::Array out;
  for (const auto& id : ids) out.emplace_back(id);
  return out;
}

// A map keyed by account with this account's entry replaced.
json::Value withAccountEntry(const State& s, std::string_view field, const std::string& account, json::Value value) {
  // A current value that is not an object is replaced by a fresh object, so other accounts'
  // entries survive only when the field already holds a map.
  const json::Value* current = s.fields.get(field);
  json::Object out = current && current->isObject() ? *current->asObject() : json::Object{};
  out.set(account, std::move(value));
  return out;
}

bool hasRequestHash(const ItemEvent& e) { return e.data.find("requestHash") != nullptr; }

// Events merged by id; an arriving `created` event is the item's one
// `created` event unless the one held already carries the service's request
// hash and the arriving one does not.
std::vector<ItemEvent> mergeEvents(std::vector<ItemEvent> events, const std::vector<ItemEvent>& arriving) {
  // `at` maps an id to its first position. `removed` marks positions to leave out at the end
  // instead of erasing them, so the indices in `at` stay valid while events are appended.
  std::unordered_map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < events.size(); ++i) at.emplace(events[i].id, i);
  std::vector<bool> removed(events.size(), false);
  for (const ItemEvent& e : arriving) {
    // Example: held `created` e1 carries a request hash and arriving `created` e2 does not, so e2
    // is skipped entirely, including its id merge. If e2 does carry a hash, e1 and every other
    // `created` of that item are marked removed and e2 is added.
    if (e.kind == EventKind::created) {
      bool keepHeld = false;
      for (std::size_t i = 0; i < events.size(); ++i)
        if (!removed[i] && events[i].itemId == e.itemId && events[i].kind == EventKind::created &&
            events[i].id != e.id && hasRequestHash(events[i]) && !hasRequestHash(e))
          keepHeld = true;
      if (keepHeld) continue;
      for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].itemId == e.itemId && events[i].kind == EventKind::created && events[i].id != e.id)
          removed[i] = true;
    }
    // An arriving event with a known id replaces the held one in place and revives it if an
    // earlier `created` marked it removed.
    if (auto it = at.find(e.id); it != at.end()) {
      events[it->second] = e;
      removed[it->second] = false;
    } else {
      at.emplace(e.id, events.size());
      events.push_back(e);
      removed.push_back(false);
    }
  }
  // Survivors keep their held order, and new ids follow in arrival order.
  std::vector<ItemEvent> out;
  out.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i)
    if (!removed[i]) out.push_back(std::move(events[i]));
  return out;
}

// Reply delivery for this account rebuilt from an answer that carries it.
json::Value rebuiltReplyDelivery(const State& s, const SyncAnswer& a, const std::vector<ItemEvent>& events,
                                 const std::vector<PendingOp>& pending, const std::string& account) {
  // A reply whose id is the local event of a pending operation is still optimistic, so it is not
  // counted as confirmed.
  IdSet optimistic;
  for (const PendingOp& op : pending)
    if (const std::string* e = op.localEventId.get()) optimistic.insert(*e);
  IdSet replies;
  std::vector<std::string> confirmed;
  for (const ItemEvent& e : events)
    if (e.kind == EventKind::reply) {
      replies.insert(e.id);
      if (!optimistic.contains(e.id)) confirmed.push_back(e.id);
    }
  // Keeps only the ids of reply events the merged list holds, in the answer's order.
  auto present = [&](const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids)
      if (replies.contains(id)) out.push_back(id);
    return out;
  };
  std::vector<std::string> readIds = present(a.readReplyIds);
  IdSet read(readIds.begin(), readIds.end());
  std::vector<std::string> requests;
  const json::Value* before = s.fields.get("replyDelivery");
  // Read requests carry over only from this account's previous delivery. Those now read, and those
  // whose reply is gone, are dropped.
  bool sameAccount = before && textAt(*before, "account") == account;
  if (sameAccount)
    if (const json::Value* r = before->get("readRequests"); r && r->isArray())
      for (const auto& id : *r->asArray())
        if (id.isString() && replies.contains(*id.asString()) && !read.contains(*id.asString()))
          requests.push_back(*id.asString());
  json::Array receipts;
  // Receipts for replies that are no longer held are left out.
  for (const auto& r : *a.replyReceipts)
    if (replies.contains(std::string(textAt(r, "replyEventId")))) receipts.push_back(r);
  json::Object out;
  out.append("account", account);
  out.append("confirmedIds", idArray(confirmed));
  out.append("receivedIds", idArray(present(a.receivedReplyIds)));
  out.append("readIds", idArray(readIds));
  out.append("readRequests", idArray(requests));
  out.append("receipts", std::move(receipts));
  // Turns true with a snapshot answer and then stays true for later answers of the same account. A
  // different account's earlier value is not inherited.
  bool filled = a.snapshot || (sameAccount && before->get("snapshotFilled") &&
                               before->get("snapshotFilled")->asBool().value_or(false));
  out.append("snapshotFilled", filled);
  return out;
}

// Without receipts in the answer, this account's confirmed replies still grow
// by the replies the answer brought.
std::optional<json::Value> confirmedReplies(const State& s, const SyncAnswer& a, const std::string& account) {
  // Without a delivery record for this account the field is left untouched. It is also left
  // untouched when every reply the answer brought is already listed.
  const json::Value* before = s.fields.get("replyDelivery");
  if (!before || textAt(*before, "account") != account) return std::nullopt;
  json::Object out = *before->asObject();
  json::Value* ids = out.find("confirmedIds");
  // A missing or non-array `confirmedIds` starts as an empty array.
  if (!ids || !ids->isArray()) {
    out.set("confirmedIds", json::Array{});
    ids = out.find("confirmedIds");
  }
  IdSet held;
  for (const auto& v : *ids->asArray())
    if (v.isString()) held.insert(*v.asString());
  bool grew = false;
  // Ids come from the answer's raw events, not from the merged list, and `held.insert` keeps
  // duplicates out.
  for (const ItemEvent& e : a.events)
    if (e.kind == EventKind::reply && held.insert(e.id).second) {
      ids->asArray()->emplace_back(e.id);
      grew = true;
    }
  if (!grew) return std::nullopt;
  return json::Value(std::move(out));
}

// Drops everything tied to `gone` items (step of the readability rule).
void dropTied(State& s, store::Patch& p, const IdSet& gone, std::vector<PendingOp>& pending,
              std::vector<ItemEvent>& events, const std::string& personId) {
  // Besides operations on a gone item, a `set_order` operation goes when any id in its `itemIds`
  // payload is gone.
  std::erase_if(events, [&](const ItemEvent& e) { return gone.contains(e.itemId); });
  std::erase_if(pending, [&](const PendingOp& op) {
    if (op.kind == "set_order" && op.payload)
      if (const json::Value* ids = op.payload->get("itemIds"); ids && ids->isArray())
        for (const auto& id : *ids->asArray())
          if (id.isString() && gone.contains(*id.asString())) return true;
    return gone.contains(op.itemId);
  });
  // Each filter writes a patch field only when something was removed, so an unaffected field stays
  // out of the patch.
  auto filterArray = [&](std::string_view field, std::string_view key) {
    const json::Value* v = s.fields.get(field);
    if (!v || !v->isArray()) return;
    json::Array kept;
    for (const auto& e : *v->asArray())
      if (!gone.contains(std::string(textAt(e, key)))) kept.push_back(e);
    if (kept.size() != v->asArray()->size()) p.field(std::string(field), std::move(kept));
  };
  filterArray("localFiles", "itemId");
  filterArray("routingLearning", "sourceId");
  auto filterObject = [&](std::string_view field, auto drop) {
    const json::Value* v = s.fields.get(field);
    if (!v || !v->isObject()) return;
    json::Object kept;
    for (const auto& [k, e] : *v->asObject())
      if (!drop(e)) kept.append(k, e);
    if (kept.size() != v->asObject()->size()) p.field(std::string(field), std::move(kept));
  };
  filterObject("replyDrafts", [&](const json::Value& d) { return gone.contains(std::string(textAt(d, "itemId"))); });
  // Subject creations are dropped only when they are the given person's own entries.
  filterObject("subjectCreations", [&](const json::Value& c) {
    return textAt(c, "personId") == personId && gone.contains(std::string(textAt(c, "itemId")));
  });
  // An undo aimed at a gone item is replaced by an empty undo.
  if (const auto& undo = *s.undo; undo && gone.contains(undo->itemId)) p.undo = share(std::optional<store::Undo>{});
}

}  // namespace

// Replaces the item with the same id in place or appends it, so an item keeps its position across
// updates.
void putItem(std::vector<Item>& items, const Item& item) {
  auto it = std::ranges::find(items, item.id, &Item::id);
  if (it != items.end()) *it = item;
  else items.push_back(item);
}

// Applies this person's pending claim to the service's copy. It returns nullopt when the domain
// claim refuses, and the caller then takes the service copy as it is.
std::optional<Item> projectClaim(const Item& serviceCopy, const State& state, const PendingOp& claim,
                                 const Account& account) {
  const domain::Person* me = store::findPerson(state, account.personId);
  domain::ActionContext ctx;
  ctx.actorId = account.personId;
  // Company membership needs the person to be found, active and in the item's company.
  ctx.companyMember = me && store::isActive(*me) && me->companyId == serviceCopy.companyId;
  ctx.now = claim.at;
  // Only the resulting item is used, not its events, so a fixed event id is enough.
  ctx.eventId = [] { return std::string("projection"); };
  auto claimed = domain::claim(serviceCopy, ctx);
  if (!claimed) return std::nullopt;
  Item projected = claimed->item;
  // The service's version is kept, so the next version comparison is made against the service
  // copy.
  projected.version = serviceCopy.version;
  return projected;
}

// Applies the rules on copies of the items, events and outbox and records every result in
// out.patch, including the fields to set and the new cursor.
Merged mergeSync(const State& s, const SyncAnswer& a, const MergeContext& ctx) {
  Merged out;
  // This check runs only when an acknowledgement exists. An answer whose cursor is below the
  // acknowledged cursor (for example 118 against 120) is ignored with an empty patch.
  if (ctx.acknowledgedId && a.cursor < ctx.acknowledgedCursor) {
    out.ignored = true;
    return out;
  }
  const std::string account = ctx.account.key();
  const std::string& me = ctx.account.personId;
  std::vector<PendingOp> pending = *s.pending;
  std::vector<ItemEvent> events = *s.events;
  std::vector<Item> items = *s.items;
  store::Patch& p = out.patch;

  // The acknowledged operation and the replies the answer confirms.
  IdSet settledEvents;
  // A reply operation also settles when the answer holds this person's reply on the same item
  // stamped with the operation's id. Its optimistic local event is then removed, so the service's
  // event replaces it instead of sitting beside it.
  std::erase_if(pending, [&](const PendingOp& op) {
    bool settled = ctx.acknowledgedId && op.id == *ctx.acknowledgedId;
    if (!settled && op.kind == "reply" && belongsTo(op, ctx.account))
      settled = std::ranges::any_of(a.events, [&](const ItemEvent& e) {
        return e.kind == EventKind::reply && e.actorId == me && e.itemId == op.itemId && operationIdOf(e) == op.id;
      });
    if (settled)
      if (const std::string* local = op.localEventId.get()) settledEvents.insert(*local);
    return settled;
  });
  std::erase_if(events, [&](const ItemEvent& e) { return settledEvents.contains(e.id); });

  // Readability.
  if (a.readableItemIds) {
    IdSet readable(a.readableItemIds->begin(), a.readableItemIds->end());
    IdSet pendingCreates;
    for (const PendingOp& op : pending)
      if (op.kind == "create" && belongsTo(op, ctx.account)) pendingCreates.insert(op.itemId);
    IdSet gone;
    // An item stays when it is readable, when it is this person's create still in the outbox, or
    // when its creation was confirmed at a cursor past this answer's (for example confirmed at 42
    // with an answer at 40).
    for (const Item& i : items) {
      if (readable.contains(i.id)) continue;
      if (i.senderId == me && pendingCreates.contains(i.id)) continue;
      if (ctx.confirmedCreations)
        if (auto c = ctx.confirmedCreations->find(i.id); c != ctx.confirmedCreations->end() && c->second > a.cursor)
          continue;
      gone.insert(i.id);
    }
    if (!gone.empty()) {
      std::erase_if(items, [&](const Item& i) { return gone.contains(i.id); });
      // dropTied reads fields and undo from a copy of the state and writes its cleanups into the
      // same patch.
      State view = s;
      dropTied(view, p, gone, pending, events, me);
      out.dropped = true;
      p.field("privacyCleanupPending", true);
    }
  }

  // Protected items: the service's copy does not overwrite them.
  store::State after = s;
  // `after` sees the outbox as it stands after settling and the readability drops, so protection
  // is judged on the operations still pending.
  after.pending = share(pending);
  IdSet protectedIds;
  for (const Item& i : items)
    if (isProtected(after, i.id, ctx.account)) protectedIds.insert(i.id);

  IdSet inAnswer;
  for (const Item& i : a.items) inAnswer.insert(i.id);
  // A snapshot drops a local item it lacks unless that item is protected or newer than the
  // snapshot: version 57 against cursor 50 stays, version 50 goes.
  if (a.snapshot)
    std::erase_if(items, [&](const Item& i) {
      return !inAnswer.contains(i.id) && !protectedIds.contains(i.id) && i.version <= a.cursor;
    });

  for (const Item& incoming : a.items) {
    if (protectedIds.contains(incoming.id)) {
      out.skipped.push_back(incoming.id);
      continue;
    }
    auto local = std::ranges::find(items, incoming.id, &Item::id);
    bool retake = ctx.retake && ctx.retake->contains(incoming.id);
    // An older service version is ignored unless the item is in the retake set, which forces the
    // service copy.
    if (local != items.end() && incoming.version < local->version && !retake) continue;
    // Only a claim of this account without an error projects. The service base is stored on the
    // operation as `claimBase`, and because the outbox is written back at the end, that base
    // persists.
    auto claim = std::ranges::find_if(pending, [&](const PendingOp& op) {
      return op.kind == "claim" && op.itemId == incoming.id && belongsTo(op, ctx.account) && !errorOf(op);
    });
    if (claim != pending.end()) {
      if (auto projected = projectClaim(incoming, after, *claim, ctx.account)) {
        claim->extra.set("claimBase", domain::toJson(incoming));
        putItem(items, *projected);
        continue;
      }
    }
    putItem(items, incoming);
  }

  // Events.
  if (a.snapshot) {
    IdSet kept;
    for (const Item& i : items) kept.insert(i.id);
    std::erase_if(events, [&](const ItemEvent& e) { return !kept.contains(e.itemId); });
  }
  events = mergeEvents(std::move(events), a.events);

  // The rest, taken for this account.
  IdSet keptItems;
  for (const Item& i : items) keptItems.insert(i.id);
  // With receipts in the answer the delivery is rebuilt whole; without them, only the confirmed
  // ids may grow.
  if (a.replyReceipts) p.field("replyDelivery", rebuiltReplyDelivery(s, a, events, pending, account));
  else if (auto grown = confirmedReplies(s, a, account)) p.field("replyDelivery", std::move(*grown));
  // Reactions replace the held list and keep only those on reply events held after the merge.
  if (a.reactions) {
    IdSet replies;
    for (const ItemEvent& e : events)
      if (e.kind == EventKind::reply) replies.insert(e.id);
    json::Array kept;
    for (const auto& r : *a.reactions)
      if (replies.contains(std::string(textAt(r, "replyEventId")))) kept.push_back(r);
    p.field("reactions", std::move(kept));
  }
  // Agent runs keep only the runs on held items whose visibility is not private; a run for an
  // unknown item is dropped.
  if (a.agentRuns) {
    std::unordered_map<std::string_view, const Item*> byId;
    for (const Item& i : items) byId.emplace(i.id, &i);
    json::Array runs;
    for (const auto& r : *a.agentRuns) {
      auto it = byId.find(textAt(r, "itemId"));
      if (it != byId.end() && domain::visibilityOf(*it->second) != domain::Visibility::private_) runs.push_back(r);
    }
    p.field("agentRuns", json::Object{{"account", account}, {"runs", std::move(runs)}});
  }
  // Order and pins replace only this account's entry, and other accounts' entries stay.
  p.field("personalOrder", withAccountEntry(s, "personalOrder", account, idArray(a.orderedItemIds)));
  p.field("personalPins", withAccountEntry(s, "personalPins", account, idArray(a.pinnedItemIds)));
  // Notifications are taken as they come and tagged with this account.
  p.field("notifications", a.notifications);
  p.field("notificationAccount", account);
  // Areas, people and settings change only when the answer carries them. The company name, and the
  // timezone when it is text, come from the settings.
  if (a.areas) p.areas = share(*a.areas);
  if (a.people) p.people = share(*a.people);
  if (a.settings) {
    p.field("settings", *a.settings);
    if (const json::Value* name = a.settings->get("name")) p.companyName = *name;
    if (const json::Value* zone = a.settings->get("timezone"); zone && zone->isString()) p.timezone = *zone->asString();
  }
  if (a.companyLogoVersion) p.field("companyLogoVersion", *a.companyLogoVersion);
  if (a.placementSuggestions)
    p.field("placements", json::Object{{"account", account}, {"list", *a.placementSuggestions}});
  if (a.subjectSplits) p.field("subjectSplits", json::Object{{"account", account}, {"list", *a.subjectSplits}});
  // The cursor always advances to the answer's, while meId is written only when it changes.
  p.cursor = a.cursor;
  if (s.meId != me) p.meId = me;
  p.items = share(std::move(items));
  p.events = share(std::move(events));
  p.pending = share(std::move(pending));
  return out;
}

// A live frame applies only to this person's state and only when it continues from the held
// cursor, so a frame from cursor 70 is refused at cursor 68.
bool frameApplies(const State& s, const LiveFrame& f, const Account& account) {
  if (s.meId != account.personId || f.prevCursor != s.cursor) return false;
  // A frame is also refused when it brings this person's reply that a pending reply operation of
  // this account may stand for. That means a matching operation id, or any reply operation on that
  // item when the event has no operation id.
  for (const ItemEvent& e : f.events) {
    if (e.kind != EventKind::reply || e.actorId != account.personId) continue;
    std::string_view opId = operationIdOf(e);
    for (const PendingOp& op : *s.pending)
      if (op.kind == "reply" && op.itemId == e.itemId && belongsTo(op, account) && (opId.empty() || op.id == opId))
        return false;
  }
  return true;
}

// Merges the frame's items the way mergeSync's item step does, but without retake, claim bases,
// readability or snapshot drops, and leaves the outbox unchanged.
FrameApplied applyFrame(const State& s, const LiveFrame& f, const Account& account) {
  FrameApplied out;
  std::vector<Item> items = *s.items;
  for (const Item& incoming : f.items) {
    if (isProtected(s, incoming.id, account)) {
      out.skipped.push_back(incoming.id);
      continue;
    }
    auto local = std::ranges::find(items, incoming.id, &Item::id);
    if (local != items.end() && incoming.version < local->version) continue;
    auto claim = std::ranges::find_if(*s.pending, [&](const PendingOp& op) {
      return op.kind == "claim" && op.itemId == incoming.id && belongsTo(op, account) && !errorOf(op);
    });
    if (claim != s.pending->end())
      if (auto projected = projectClaim(incoming, s, *claim, account)) {
        putItem(items, *projected);
        continue;
      }
    putItem(items, incoming);
  }
  // Frame events whose id is a pending operation's local event are left out, so the optimistic
  // event held locally is not overwritten.
  IdSet optimistic;
  for (const PendingOp& op : *s.pending)
    if (const std::string* e = op.localEventId.get()) optimistic.insert(*e);
  std::vector<ItemEvent> arriving;
  for (const ItemEvent& e : f.events)
    if (!optimistic.contains(e.id)) arriving.push_back(e);
  out.patch.items = share(std::move(items));
  out.patch.events = share(mergeEvents(*s.events, arriving));
  // applyFrame itself does not check that the frame continues from the held cursor; frameApplies
  // does.
  out.patch.cursor = f.cursor;
  return out;
}

}  // namespace veltrin::sync
