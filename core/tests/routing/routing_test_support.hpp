// Small builders for routing tests.
#pragma once

#include <string>
#include <vector>

#include "veltrin/domain/records.hpp"

namespace routing_test {

// Builds an area in company c1; an empty owner leaves ownerId unset, so passing "" gives an area
// nobody owns.
inline veltrin::domain::Area area(std::string id, std::string name, std::vector<std::string> aliases = {},
                                  std::string owner = "p1") {
  veltrin::domain::Area a;
  a.id = std::move(id);
  a.companyId = "c1";
  a.name = std::move(name);
  a.aliases = std::move(aliases);
  if (!owner.empty()) a.ownerId = owner;
  return a;
}

// Builds a routing example whose default company c1 matches the company that area() always sets,
// with a fixed default update time.
inline veltrin::domain::RoutingExample example(std::string sourceId, std::string areaId, std::string body,
                                               std::string updatedAt = "2026-12-01T10:00:00.000Z",
                                               std::string company = "c1") {
  veltrin::domain::RoutingExample e;
  e.sourceId = std::move(sourceId);
  e.companyId = std::move(company);
  e.body = std::move(body);
  e.areaId = std::move(areaId);
  e.updatedAt = std::move(updatedAt);
  return e;
}

// An example with the default time and company, marked with the source "completion".
inline veltrin::domain::RoutingExample completion(std::string sourceId, std::string areaId, std::string body) {
  auto e = example(std::move(sourceId), std::move(areaId), std::move(body));
  e.source = std::string("completion");
  return e;
}

}  // namespace routing_test
