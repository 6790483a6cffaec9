/*
 * Answers whether a person may read an area or an item. canReadItem finds the person in the given
 * list by id and lets the sender through. It holds collaborators to canReadArea on the item's area
 * and admits public items. Private items go only to the area's current owners, as given by
 * areaOwners.
 */
#include "veltrin/domain/read_rules.hpp"

#include <algorithm>

#include "veltrin/domain/tree.hpp"

namespace veltrin::domain {

bool canReadArea(const Area& area, const Person& person) {
  // Deactivated people and people of another company read nothing, whatever their membership.
  if (person.deactivatedAt || person.companyId != area.companyId) return false;
  if (membershipOf(person) == MembershipKind::member) return true;
  const std::vector<std::string> granted = person.subjectAccessIds.valueOr({});
  // A collaborator needs a live area whose id is among their grants; no grant list means no
  // grants.
  return isLive(area) && std::ranges::find(granted, area.id) != granted.end();
}

bool canReadItem(const Item& item, std::string_view personId, const std::vector<Person>& people,
                 const std::vector<Area>& areas) {
  auto person = std::ranges::find(people, personId, &Person::id);
  if (person == people.end() || person->companyId != item.companyId || person->deactivatedAt) return false;
  if (item.senderId == personId) return true;

  const Area* area = item.areaId ? findArea(areas, *item.areaId) : nullptr;
  if (membershipOf(*person) == MembershipKind::collaborator && !(area && canReadArea(*area, *person))) return false;
  if (visibilityOf(item) == Visibility::public_) return true;

  // Private from here on: only the subject's current owners, never the
  // person who merely holds the item or an admin.
  const bool waiting = item.state == ItemState::needs_routing || item.state == ItemState::clarifying;
  if (waiting || !area) return false;
  if (!isLive(*area) || area->companyId != item.companyId) return false;
  const std::vector<std::string> owners = areaOwners(*area);
  return std::ranges::find(owners, personId) != owners.end();
}

}  // namespace veltrin::domain
