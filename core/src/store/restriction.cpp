/*
 * Cuts a workspace down to what a collaborator may see. restrictWorkspace keeps the readable
 * subjects first, then the items readable under the full lists together with their stripped
 * events, then the people that work shows. After that it filters per-account lists, side records,
 * undo and outbox against those id sets. Each step uses the sets built before it, so the order of
 * the steps matters. scopeRedacted compares a state before and after to tell whether restriction
 * changed any of the parts it checks.
 */
#include "veltrin/store/restriction.hpp"

#include <algorithm>
#include <unordered_set>

#include "readability.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

using IdSet = std::unordered_set<std::string>;

// The set holds std::string, so each lookup builds a temporary string from the view.
bool has(const IdSet& set, std::string_view id) { return set.contains(std::string(id)); }

// Keeps the strings of `list` (a JSON array) that pass `keep`.
json::Value filterIds(const json::Value& list, auto keep) {
  // A value that is not an array is returned as it is. Inside an array, entries that are not
  // strings are always dropped, whatever keep says.
  const json::Array* a = list.asArray();
  if (!a) return list;
  json::Array out;
  for (const auto& v : *a)
    if (v.isString() && keep(*v.asString())) out.push_back(v);
  return out;
}

// An event as a collaborator sees it: text only on replies, data only the
// attachment ids.
ItemEvent stripped(const ItemEvent& e) {
  // A non-reply loses its body. The data object is rebuilt so that it holds only attachmentIds,
  // and only when that is an array; its non-string entries are removed by filterIds.
  ItemEvent out = e;
  if (e.kind != EventKind::reply) out.body = std::nullopt;
  json::Object data;
  if (const json::Value* ids = e.data.find("attachmentIds"); ids && ids->isArray())
    data.append("attachmentIds", filterIds(*ids, [](const std::string&) { return true; }));
  out.data = std::move(data);
  return out;
}

// Gathers the ids of everyone the kept work names: me, then owners and fallbacks of kept subjects,
// then the sender, owner, fallback owner and eligible owners of kept items, then the actors of
// kept events.
void collectPeople(const State& s, const IdSet& areaIds, const std::vector<Item>& items,
                   const std::vector<ItemEvent>& events, IdSet& people) {
  people.insert(s.meId);
  for (const Area& a : *s.areas) {
    if (!has(areaIds, a.id)) continue;
    for (auto& o : areaOwners(a)) people.insert(o);
    if (a.fallbackId) people.insert(*a.fallbackId);
  }
  for (const Item& i : items) {
    people.insert(i.senderId);
    if (i.ownerId) people.insert(*i.ownerId);
    if (i.fallbackOwnerId) people.insert(*i.fallbackOwnerId);
    for (auto& e : eligibleOwnersOf(i)) people.insert(e);
  }
  for (const ItemEvent& e : events)
    if (e.actorId) people.insert(*e.actorId);
}

}  // namespace

State restrictWorkspace(const State& s) {
  const Person* me = findPerson(s, s.meId);
  // When meId has no person record, or the person is not a collaborator, the state comes back
  // unchanged.
  if (!me || membershipOf(*me) != MembershipKind::collaborator) return s;
  State out = s;
  // Per-account maps are keyed by "companyId:personId"; for example, company c1 and person p7 give
  // "c1:p7".
  const std::string account = me->companyId + ":" + s.meId;

  // 1. Subjects.
  IdSet areaIds;
  for (const Area& a : *s.areas)
    if (mayReadArea(a, *me)) areaIds.insert(a.id);
  std::vector<Area> areas;
  for (const Area& a : *s.areas) {
    if (!has(areaIds, a.id)) continue;
    Area kept = a;
    // A kept subject whose parent is not readable gets a null parent, so no kept subject points at
    // one that was dropped.
    if (const std::string* parent = a.parentId.get(); parent && !has(areaIds, *parent)) kept.parentId = nullptr;
    areas.push_back(std::move(kept));
  }

  // 2. Items, decided on the unrestricted lists, and their events.
  Readability rules(s.meId, *s.people, *s.areas);
  std::vector<Item> items;
  IdSet itemIds;
  for (const Item& i : *s.items)
    if (rules.item(i)) {
      items.push_back(i);
      itemIds.insert(i.id);
    }
  std::vector<ItemEvent> events;
  IdSet eventIds;
  for (const ItemEvent& e : *s.events)
    if (has(itemIds, e.itemId)) {
      events.push_back(stripped(e));
      eventIds.insert(e.id);
    }

  // 3. People the kept work shows.
  IdSet personIds;
  collectPeople(s, areaIds, items, events, personIds);
  std::vector<Person> people;
  for (const Person& p : *s.people) {
    if (!has(personIds, p.id)) continue;
    Person kept = p;
    // Everyone except me loses membership, access ids, access version, email, role and admin flag;
    // my own record stays whole.
    if (p.id != s.meId) {
      kept.membershipKind = Field<MembershipKind>();
      kept.subjectAccessIds = Field<std::vector<std::string>>();
      kept.accessVersion = Field<std::int64_t>();
      kept.email.clear();
      kept.role = std::nullopt;
      kept.isAdmin = false;
    }
    people.push_back(std::move(kept));
  }

  // 4. The person's own lists and the kept-aside records.
  auto restrictAccountList = [&](std::string_view field, const IdSet& keep) {
    const json::Value* map = s.fields.get(field);
    // The map is rewritten only when it has an entry for this account, and the other accounts'
    // entries are copied untouched.
    if (!map || !map->isObject() || !map->get(account)) return;
    json::Object next = *map->asObject();
    next.set(account, filterIds(*map->get(account), [&](const std::string& id) { return has(keep, id); }));
    out.fields.set(std::string(field), json::Value(std::move(next)));
  };
  restrictAccountList("mentionReadIds", eventIds);
  restrictAccountList("hiddenItemIds", itemIds);
  if (const json::Value* photos = s.fields.get("profilePhotos"); photos && photos->isObject()) {
    json::Object next;
    for (const auto& [id, v] : *photos->asObject())
      if (has(personIds, id)) next.append(id, v);
    out.fields.set("profilePhotos", json::Value(std::move(next)));
  }
  // A lesson is kept only when both areaId and sourceId are strings that name a kept subject and a
  // kept item.
  if (const json::Value* learning = s.fields.get("routingLearning"); learning && learning->isArray()) {
    json::Array next;
    for (const auto& e : *learning->asArray()) {
      const json::Value* area = e.get("areaId");
      const json::Value* source = e.get("sourceId");
      if (area && area->isString() && source && source->isString() && has(areaIds, *area->asString()) &&
          has(itemIds, *source->asString()))
        next.push_back(e);
    }
    out.fields.set("routingLearning", json::Value(std::move(next)));
  }
  // These two fields are replaced by an empty object when present; absent ones stay absent.
  for (std::string_view field : {"subjectCreations", "onboardingDrafts"})
    if (s.fields.get(field)) out.fields.set(std::string(field), json::Value(json::Object{}));
  if (const json::Value* notices = s.fields.get("notifications"); notices && notices->isArray()) {
    json::Array next;
    for (const auto& n : *notices->asArray())
      if (const json::Value* id = n.get("itemId"); id && id->isString() && has(itemIds, *id->asString()))
        next.push_back(n);
    out.fields.set("notifications", json::Value(std::move(next)));
  }
  // An undo whose restore item is unreadable is cleared. Otherwise its learningRestore entries for
  // unreadable subjects are dropped. An undo without learningRestore is left as it was.
  if (const auto& undo = *s.undo) {
    if (!rules.item(undo->restore)) {
      out.undo = share(std::optional<Undo>{});
    } else if (undo->learningRestore) {
      Undo next = *undo;
      std::erase_if(*next.learningRestore, [&](const RoutingExample& e) { return !has(areaIds, e.areaId); });
      out.undo = share(std::optional<Undo>(std::move(next)));
    }
  }

  // 5. The outbox.
  std::vector<PendingOp> pending;
  for (const PendingOp& op : *s.pending) {
    // An entry for an unreadable item is dropped, and so is a reassign aimed at an unreadable
    // subject. A routeAfterCreate to a hidden subject becomes absent, and clarification options
    // are kept only when they name a readable subject.
    if (!has(itemIds, op.itemId)) continue;
    const json::Value* target = op.payload ? op.payload->get("areaId") : nullptr;
    if (op.kind == "reassign" && target && target->isString() && !has(areaIds, *target->asString())) continue;
    PendingOp kept = op;
    if (const std::string* route = op.routeAfterCreate.get(); route && !has(areaIds, *route))
      kept.routeAfterCreate = Field<std::string>();
    if (json::Value* clarification = kept.extra.find("clarification"))
      if (json::Object* c = clarification->asObject())
        if (json::Value* options = c->find("options"); options && options->isArray()) {
          json::Array next;
          for (const auto& o : *options->asArray())
            if (const json::Value* a = o.get("areaId"); a && a->isString() && has(areaIds, *a->asString()))
              next.push_back(o);
          *options = std::move(next);
        }
    pending.push_back(std::move(kept));
  }

  // The lists are swapped in only at the end, because every step above reads the original lists
  // from s.
  out.areas = share(std::move(areas));
  out.items = share(std::move(items));
  out.events = share(std::move(events));
  out.people = share(std::move(people));
  out.pending = share(std::move(pending));
  return out;
}

namespace {

// Records compare member by member, which says what comparing their JSON
// text would say without writing tens of thousands of events out twice.
template <class T>
bool sameList(const Shared<std::vector<T>>& a, const Shared<std::vector<T>>& b) {
  // The same shared list counts as equal without walking it; otherwise the records are compared
  // one by one.
  return a == b || *a == *b;
}

// The same shared value, or absent on both sides, counts as equal; absent on only one side counts
// as different.
bool sameField(const State& a, const State& b, std::string_view name) {
  auto fa = a.fields.shared(name), fb = b.fields.shared(name);
  if (fa == fb) return true;
  if (!fa || !fb) return false;
  return *fa == *fb;
}

}  // namespace

// Only areas, people, events, the four named fields and undo are compared; a difference in any of
// them returns true.
bool scopeRedacted(const State& before, const State& after) {
  if (!sameList(before.areas, after.areas) || !sameList(before.people, after.people) ||
      !sameList(before.events, after.events))
    return true;
  for (std::string_view f : {"onboardingDrafts", "subjectCreations", "profilePhotos", "routingLearning"})
    if (!sameField(before, after, f)) return true;
  // Two undos are equal when they share storage or when their optionals compare equal.
  return !(before.undo == after.undo || *before.undo == *after.undo);
}

}  // namespace veltrin::store
