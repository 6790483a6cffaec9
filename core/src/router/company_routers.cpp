/*
 * Keeps one routing model per company, built on first use and rebuilt whenever the subjects' key
 * or the language changes. Every learned change is recorded in order and replayed onto a rebuilt
 * model, so a rebuild ends in the same state as the live model. decide and route always go through
 * ready first. forget removes an item from both the model and the record, so later rebuilds do not
 * learn it again.
 */
#include "veltrin/router/company_routers.hpp"

#include "veltrin/domain/tree.hpp"

namespace veltrin::router {

namespace {

// Everything about the subjects a model reads: a change to any of it rebuilds.
std::string subjectsKey(const std::vector<domain::Area>& subjects) {
  // Each part is written as its length, a colon and the text, so "ab"+"c" gives "2:ab1:c" and
  // "a"+"bc" gives "1:a2:bc": different parts never produce the same key.
  std::string key;
  auto add = [&](std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  };
  for (const domain::Area& area : subjects) {
    add(area.id);
    add(area.name);
    for (const std::string& alias : area.aliases) add(alias);
    // Marks where the area's aliases end, before the fixed fields that follow them.
    add("|");
    add(area.brand ? *area.brand : std::string());
    add(domain::parentOf(area).value_or(""));
    add(area.archivedAt ? "archived" : "live");
    add(area.hasHiddenChildren.valueOr(false) ? "hidden" : "shown");
  }
  return key;
}

}  // namespace

CompanyRouters::CompanyRouters(std::shared_ptr<StemmerSet> stemmers) : stemmers_(std::move(stemmers)) {}

CompanyRouters::Company& CompanyRouters::ready(std::string_view companyId, std::string_view language,
                                               const std::vector<domain::Area>& subjects, const Host& host) {
  auto found = companies_.find(companyId);
  // A company not seen before gets an empty entry with no model, which forces the build below.
  if (found == companies_.end()) found = companies_.emplace(std::string(companyId), Company{}).first;
  Company& company = found->second;
  std::string key = subjectsKey(subjects);
  if (!company.model || company.subjectsKey != key || company.language != language) {
    company.model = buildModel(subjects, {}, std::string(language), stemmers_->forLanguage(language), host);
    company.subjectsKey = std::move(key);
    company.language = std::string(language);
    // Replays the whole record in its original order onto the fresh model.
    for (const Change& change : company.learned) router::learn(*company.model, change, host);
  }
  return company;
}

Decision CompanyRouters::decide(std::string_view companyId, std::string_view language,
                                const std::vector<domain::Area>& subjects, std::string_view body, const Host& host) {
  return router::decide(*ready(companyId, language, subjects, host).model, body, host);
}

routing::RouteResult CompanyRouters::route(std::string_view companyId, std::string_view language,
                                           const std::vector<domain::Area>& subjects, std::string_view body,
                                           const routing::OwnerNameOf& ownerNameOf, const Host& host) {
  return routeResult(decide(companyId, language, subjects, body, host), body, subjects, ownerNameOf, host);
}

void CompanyRouters::learn(std::string_view companyId, const Change& change, const Host& host) {
  auto found = companies_.find(companyId);
  // A change learned before any model exists is still recorded and is applied when the model is
  // first built.
  if (found == companies_.end()) found = companies_.emplace(std::string(companyId), Company{}).first;
  Company& company = found->second;
  // Every change in order, so a rebuilt model ends where this one is, with
  // the same record of routed items that were moved.
  company.learned.push_back(change);
  if (company.model) router::learn(*company.model, change, host);
}

void CompanyRouters::forget(std::string_view companyId, std::string_view itemId) {
  auto found = companies_.find(companyId);
  // An unknown company has neither a model nor a record, so there is nothing to remove.
  if (found == companies_.end()) return;
  Company& company = found->second;
  if (company.model) router::forget(*company.model, itemId);
  // Without this, the next rebuild would replay the forgotten item's changes.
  std::erase_if(company.learned, [&](const Change& change) { return change.itemId == itemId; });
}

}  // namespace veltrin::router
