// Who may read what. Current membership and the current owners of a subject
// decide; being an admin, or having held the item earlier, gives no way
// around them. Private work stays with its sender and its subject's owners.
#pragma once

#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"

namespace veltrin::domain {

// An active person of the subject's company: members read every subject, a
// collaborator only the live subjects granted to them.
bool canReadArea(const Area& area, const Person& person);

// Whether `personId` may read `item`, judged against the current people and
// subjects of the workspace.
bool canReadItem(const Item& item, std::string_view personId, const std::vector<Person>& people,
                 const std::vector<Area>& areas);

}  // namespace veltrin::domain
