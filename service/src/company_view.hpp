// One company as a request sees it: its settings, people and subjects, read
// once per request, with the read rules applied per person.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <veltrin/domain/records.hpp>
#include <veltrin/store/state.hpp>
#include <veltrin/time/delivery.hpp>

#include "storage.hpp"

namespace veltrin::service {

struct CompanyView {
  CompanyRow company;
  std::vector<domain::Person> people;
  std::vector<domain::Area> subjects;

  const domain::Person* person(std::string_view id) const;
  const domain::Area* subject(std::string_view id) const;
  // An active member or collaborator of this company.
  bool isActive(std::string_view personId) const;
  bool canRead(const domain::Item& item, std::string_view personId) const;
  // The settings with the default windows filled in when none are saved.
  domain::CompanySettings settings() const;
  DeliveryRules deliveryRules() const;

  // The state the core's item rules read when `actorId` acts on `items`.
  store::State stateFor(std::string_view actorId, std::vector<domain::Item> items = {}) const;
};

Stored<std::optional<CompanyView>> loadCompany(Storage& storage, std::string_view companyId);

// An event as `personId` may see it: the operation id of someone else's
// reply is theirs alone.
domain::ItemEvent eventFor(domain::ItemEvent event, std::string_view personId);

}  // namespace veltrin::service
