#include "router_lessons.hpp"

#include <iostream>
#include <map>
#include <set>

#include "api.hpp"

namespace veltrin::service {

namespace {

const std::string* areaOf(const domain::ItemEvent& event) {
  const json::Value* area = event.data.find("areaId");
  return area ? area->asString() : nullptr;
}

bool explicitChoice(const domain::ItemEvent& event) {
  const json::Value* choice = event.data.find("explicitSubjectChoice");
  return choice && choice->asBool().value_or(false);
}

}  // namespace

std::vector<router::Change> routerLessons(const std::vector<domain::ItemEvent>& subjectEvents,
                                          const std::vector<domain::Item>& items) {
  std::map<std::string_view, const domain::Item*> itemById;
  for (const domain::Item& item : items) itemById.emplace(item.id, &item);
  std::set<std::string_view> withSubject;  // items a lesson already put in a subject

  std::vector<router::Change> lessons;
  for (const domain::ItemEvent& event : subjectEvents) {
    auto item = itemById.find(event.itemId);
    const std::string* areaId = areaOf(event);
    if (item == itemById.end() || !areaId) continue;
    router::Change change{event.itemId, item->second->body, *areaId, router::ChangeKind::chosen, std::nullopt};
    if (event.kind == domain::EventKind::routed) {
      // The router's own route, unless the sender chose the subject with
      // the request.
      const json::Value* confidence = event.data.find("confidence");
      if (!explicitChoice(event) && confidence && confidence->asNumber()) {
        change.kind = router::ChangeKind::routed;
        change.routedConfidence = confidence->asNumber();
      }
    } else if (event.kind == domain::EventKind::reassigned) {
      // Only a subject a person picked; a hand-off to the catch-all subject
      // because nobody chose one teaches nothing.
      if (!explicitChoice(event)) continue;
      if (withSubject.contains(event.itemId)) change.kind = router::ChangeKind::moved;
    } else {
      continue;
    }
    withSubject.insert(event.itemId);
    lessons.push_back(std::move(change));
  }
  return lessons;
}

router::CompanyRouters& Api::routersFor(std::string_view companyId) {
  if (taughtRouters_.contains(companyId)) return routers_;
  auto events = storage_.subjectEvents(companyId);
  auto items = storage_.items(companyId, -1);
  if (!events || !items) {
    // Routing goes on from the subjects alone; the next request tries again.
    std::cerr << "veltrin-service: storage: " << (events ? items.error() : events.error()).message << std::endl;
    return routers_;
  }
  for (const router::Change& lesson : routerLessons(*events, *items)) routers_.learn(companyId, lesson, host_);
  taughtRouters_.emplace(companyId);
  return routers_;
}

}  // namespace veltrin::service
