/*
 * Applies the rules for who may change a subject's owners. checkOwners refuses collaborators and
 * collaborator owners without access, and returns the requested ids deduplicated. setOwnersLocally
 * then checks the subject's private items and builds the updated area without storing it. Each
 * refusal is an OwnersRefusal whose text key comes from refusalKey.
 */
#include "veltrin/frame/owners.hpp"

#include <algorithm>
#include <array>

#include "veltrin/domain/tree.hpp"

namespace veltrin::frame {

namespace {

// refusalKey indexes this array by the enum value, so its order has to follow OwnersRefusal.
constexpr std::array<std::string_view, 4> kRefusalKeys = {"membersOnly", "grantAccessFirst", "ownersOnly",
                                                          "lastOwnerOfPrivate"};

const domain::Person* findPerson(const std::vector<domain::Person>& people, std::string_view id) {
  auto it = std::ranges::find(people, id, &domain::Person::id);
  return it == people.end() ? nullptr : &*it;
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

std::string_view refusalKey(OwnersRefusal refusal) { return kRefusalKeys[static_cast<std::size_t>(refusal)]; }

// Someone missing from people counts as a member. Only a known collaborator gives false.
bool isMember(const std::vector<domain::Person>& people, std::string_view meId) {
  const domain::Person* me = findPerson(people, meId);
  return !me || domain::membershipOf(*me) != domain::MembershipKind::collaborator;
}

std::expected<std::vector<std::string>, OwnersRefusal> checkOwners(const std::vector<domain::Person>& people,
                                                                  std::string_view meId, std::string_view areaId,
                                                                  const std::vector<std::string>& personIds) {
  if (!isMember(people, meId)) return std::unexpected(OwnersRefusal::membersOnly);
  std::vector<std::string> unique;
  // Deduplication keeps first occurrences in order and is quadratic in the list's length.
  for (const std::string& id : personIds)
    if (!contains(unique, id)) unique.push_back(id);
  // Only collaborator owners need areaId in their subjectAccessIds. Unknown ids pass unchecked.
  for (const std::string& id : unique) {
    const domain::Person* person = findPerson(people, id);
    if (person && domain::membershipOf(*person) == domain::MembershipKind::collaborator &&
        !contains(person->subjectAccessIds.valueOr({}), areaId))
      return std::unexpected(OwnersRefusal::grantAccessFirst);
  }
  return unique;
}

std::expected<domain::Area, OwnersRefusal> setOwnersLocally(const domain::Area& area,
                                                           const std::vector<domain::Item>& items,
                                                           std::string_view meId,
                                                           const std::vector<std::string>& ownerIds) {
  auto inSubject = [&](const domain::Item& item) { return item.areaId == area.id; };
  auto isPrivate = [](const domain::Item& item) { return domain::visibilityOf(item) == domain::Visibility::private_; };
  // If the subject holds any private item, only a current owner may change its owners.
  bool holdsPrivate = std::ranges::any_of(items, [&](const domain::Item& i) { return inSubject(i) && isPrivate(i); });
  if (holdsPrivate && !contains(domain::areaOwners(area), meId)) return std::unexpected(OwnersRefusal::ownersOnly);
  bool holdsOpenPrivate = std::ranges::any_of(items, [&](const domain::Item& i) {
    return inSubject(i) && isPrivate(i) && i.state != domain::ItemState::done;
  });
  // Clearing every owner is refused while any private item is not done. Done private items do not
  // block it.
  if (ownerIds.empty() && holdsOpenPrivate) return std::unexpected(OwnersRefusal::lastOwnerOfPrivate);

  domain::Area next = area;
  next.ownerIds = ownerIds;
  // ownerId mirrors the first owner, so ["b","a"] gives "b". An empty list clears it.
  next.ownerId = ownerIds.empty() ? std::nullopt : std::optional<std::string>(ownerIds.front());
  // A subject without owners still has someone its work falls back to.
  if (ownerIds.empty() && !next.fallbackId) next.fallbackId = std::string(meId);
  return next;
}

}  // namespace veltrin::frame
