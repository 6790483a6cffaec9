// Routing lessons of the local workspace: when the sender picks a subject
// themselves, the local matcher learns from it.
#include "learning.hpp"

#include <algorithm>

#include "veltrin/instant.hpp"
#include "veltrin/routing/evidence.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// An item counts as withdrawn when any closed event for it carries a "withdrawn" value of true; a
// missing or non-bool value counts as false.
bool withdrawn(const State& s, std::string_view itemId) {
  return std::ranges::any_of(*s.events, [&](const ItemEvent& e) {
    if (e.itemId != itemId || e.kind != EventKind::closed) return false;
    const json::Value* w = e.data.find("withdrawn");
    return w && w->asBool().value_or(false);
  });
}

}  // namespace

std::vector<RoutingExample> learningOf(const State& s) {
  std::vector<RoutingExample> out;
  const json::Value* v = s.fields.get("routingLearning");
  if (!v || !v->isArray()) return out;
  for (const auto& e : *v->asArray())
    if (auto example = fromJson<RoutingExample>(e)) out.push_back(std::move(*example));
  return out;
}

bool lessonStillHolds(const State& s, const RoutingExample& lesson, std::string_view companyId) {
  auto item = std::ranges::find(*s.items, lesson.sourceId, &Item::id);
  if (item == s.items->end() || item->companyId != companyId) return false;
  if (visibilityOf(*item) == Visibility::private_ || item->areaId != lesson.areaId) return false;
  const Person* sender = findPerson(s, item->senderId);
  if (!sender || sender->companyId != companyId || !isActive(*sender)) return false;
  return !withdrawn(s, item->id);
}

// Lessons are stored under this scoped string rather than the bare company id, so reading and
// writing must both go through it. With namespace `n` and company `c1`, the scope is `n:c1`.
std::string Store::learningScope(std::string_view companyId) const {
  return learningNamespace + ":" + std::string(companyId);
}

// Every stored lesson in the scope is rechecked on each read. A lesson whose item was moved, made
// private or withdrawn is skipped here but stays in `routingLearning`.
std::vector<RoutingExample> Store::examplesForRouting(std::string_view companyId) const {
  const State& s = *state_;
  std::string scope = learningScope(companyId);
  std::vector<RoutingExample> out;
  for (auto& lesson : learningOf(s))
    if (lesson.companyId == scope && lessonStillHolds(s, lesson, companyId)) out.push_back(std::move(lesson));
  return out;
}

// Nothing is learned while connected or from a private item. The target must be a real subject of
// the item's company that is neither catch-all nor archived. The item must already be stored in
// that subject, so this call has to follow the stored move. The current person must be active in
// that company, and `at` must parse. Every failed check returns silently.
void Store::learnSubject(const Item& item, std::string_view areaId, std::string_view at) {
  const State& s = *state_;
  if (connected || visibilityOf(item) == Visibility::private_) return;
  auto area = std::ranges::find(*s.areas, areaId, &Area::id);
  if (area == s.areas->end() || isCatchAll(*area) || area->archivedAt || area->companyId != item.companyId) return;
  bool stored = std::ranges::any_of(*s.items, [&](const Item& i) { return i.id == item.id && i.areaId == areaId; });
  if (!stored) return;
  const Person* me = findPerson(s, s.meId);
  if (!me || !isActive(*me) || me->companyId != item.companyId) return;
  auto now = parseInstant(at);
  if (!now) return;

  RoutingExample evidence;
  evidence.sourceId = item.id;
  evidence.companyId = learningScope(item.companyId);
  evidence.body = item.body;
  evidence.areaId = std::string(areaId);
  evidence.updatedAt = std::string(at);
  Patch p;
  // The existing lessons, the new evidence and the parsed time go to the routing library; its
  // result replaces the whole field.
  p.field("routingLearning", listToJson(routing::recordRoutingExample(learningOf(s), std::move(evidence), *now)));
  set(p);
}

}  // namespace veltrin::store
