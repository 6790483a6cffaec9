// Routing lessons of the local workspace: when the sender picks a subject
// themselves, the local matcher learns from it.
#include "learning.hpp"

#include <algorithm>

#include "veltrin/instant.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

constexpr std::int64_t kLessonDays = 90;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::size_t kLessonsPerScope = 200;
constexpr std::size_t kBodyMax = 4000;

bool withdrawn(const State& s, std::string_view itemId) {
  return std::ranges::any_of(*s.events, [&](const ItemEvent& e) {
    if (e.itemId != itemId || e.kind != EventKind::closed) return false;
    const json::Value* w = e.data.find("withdrawn");
    return w && w->asBool().value_or(false);
  });
}

// Cuts to `max` characters, never inside a UTF-8 sequence.
std::string cut(std::string_view text, std::size_t max) {
  std::size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max) break;
      ++chars;
    }
  }
  return std::string(text.substr(0, i));
}

// Keeps the newest lesson per source item of one scope: an older lesson
// never replaces a newer one, and lessons older than 90 days or from the
// future fall away.
std::vector<RoutingExample> recordExample(std::vector<RoutingExample> examples, RoutingExample evidence,
                                          std::int64_t nowMs) {
  for (const auto& e : examples)
    if (e.companyId == evidence.companyId && e.sourceId == evidence.sourceId && e.updatedAt > evidence.updatedAt)
      return examples;
  std::vector<RoutingExample> others, mine;
  for (auto& e : examples) {
    if (e.companyId != evidence.companyId) {
      others.push_back(std::move(e));
      continue;
    }
    if (e.sourceId == evidence.sourceId) continue;
    auto at = parseInstant(e.updatedAt);
    if (at && *at <= nowMs && nowMs - *at <= kLessonDays * kDayMs) mine.push_back(std::move(e));
  }
  evidence.body = cut(evidence.body, kBodyMax);
  mine.push_back(std::move(evidence));
  std::ranges::stable_sort(mine, [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
  if (mine.size() > kLessonsPerScope) mine.resize(kLessonsPerScope);
  others.insert(others.end(), mine.begin(), mine.end());
  return others;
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

std::string Store::learningScope(std::string_view companyId) const {
  return learningNamespace + ":" + std::string(companyId);
}

std::vector<RoutingExample> Store::examplesForRouting(std::string_view companyId) const {
  const State& s = *state_;
  std::string scope = learningScope(companyId);
  std::vector<RoutingExample> out;
  for (auto& lesson : learningOf(s))
    if (lesson.companyId == scope && lessonStillHolds(s, lesson, companyId)) out.push_back(std::move(lesson));
  return out;
}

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
  p.field("routingLearning", listToJson(recordExample(learningOf(s), std::move(evidence), *now)));
  set(p);
}

}  // namespace veltrin::store
