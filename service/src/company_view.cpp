/*
 * Answers per-request questions about one company from the settings, people and subjects that
 * `loadCompany` reads once. Lookups are linear searches over those vectors and return pointers
 * into them, so the pointers live only as long as the view. The read check, the default settings
 * and the core's `store::State` are all built from the same loaded data.
 */
#include "company_view.hpp"

#include <algorithm>

#include <veltrin/domain/read_rules.hpp>
#include <veltrin/time/windows.hpp>

namespace veltrin::service {

const domain::Person* CompanyView::person(std::string_view id) const {
  auto it = std::ranges::find(people, id, &domain::Person::id);
  return it == people.end() ? nullptr : &*it;
}

const domain::Area* CompanyView::subject(std::string_view id) const {
  auto it = std::ranges::find(subjects, id, &domain::Area::id);
  return it == subjects.end() ? nullptr : &*it;
}

bool CompanyView::isActive(std::string_view personId) const {
  const domain::Person* p = person(personId);
  // An unknown id and a person with a deactivation time both count as not active.
  return p && !p->deactivatedAt;
}

bool CompanyView::canRead(const domain::Item& item, std::string_view personId) const {
  // Checked first, so an item of another company is never readable, whatever the per-item rules
  // say.
  return item.companyId == company.id && domain::canReadItem(item, personId, people, subjects);
}

domain::CompanySettings CompanyView::settings() const {
  domain::CompanySettings s = company.settings;
  // Defaults apply only when the saved list is empty; any saved window replaces them all.
  if (s.batchWindows.empty()) s.batchWindows.assign(DEFAULT_BATCH_WINDOWS.begin(), DEFAULT_BATCH_WINDOWS.end());
  return s;
}

DeliveryRules CompanyView::deliveryRules() const { return deliveryRulesOf(settings()); }

store::State CompanyView::stateFor(std::string_view actorId, std::vector<domain::Item> items) const {
  store::State state;
  state.people = store::share(people);
  state.areas = store::share(subjects);
  state.items = store::share(std::move(items));
  state.meId = std::string(actorId);
  // Timezone and name come from the raw settings, while the "settings" field below carries the
  // defaults filled in.
  state.timezone = company.settings.timezone;
  state.companyName = company.settings.name;
  state.fields.set("settings", domain::toJson(settings()));
  return state;
}

Stored<std::optional<CompanyView>> loadCompany(Storage& storage, std::string_view companyId) {
  auto company = storage.company(companyId);
  if (!company) return std::unexpected(company.error());
  // An unknown company is an empty result, not a storage error.
  if (!*company) return std::optional<CompanyView>{};
  auto people = storage.people(companyId);
  if (!people) return std::unexpected(people.error());
  auto subjects = storage.subjects(companyId);
  if (!subjects) return std::unexpected(subjects.error());
  return std::optional<CompanyView>(CompanyView{std::move(**company), std::move(*people), std::move(*subjects)});
}

domain::ItemEvent eventFor(domain::ItemEvent event, std::string_view personId) {
  // An event without an actor also loses its operation id; only the actor sees it.
  if (!event.actorId || *event.actorId != personId) event.data.erase("operationId");
  return event;
}

}  // namespace veltrin::service
