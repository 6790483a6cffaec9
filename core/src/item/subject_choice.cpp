/*
 * Lets a sender choose a subject for an item that needs routing, or lets its current holder send
 * it to another subject, computed locally as a domain transition. searchSubjects lists the
 * company's leaf subjects grouped by parent path, filtered by a lower-cased query against path and
 * owner names, and catchAllChoice describes the company's catch-all subject. Both choose functions
 * check permission, resolve the target with leafFor, collect receiving owners and call routeInto,
 * which builds the next item version and one reassigned event.
 */
#include "veltrin/item/subject_choice.hpp"

#include <algorithm>

#include "veltrin/box/create.hpp"
#include "veltrin/domain/subject_index.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/domain/version.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin::item::subjects {

using domain::Area;
using domain::Item;
using domain::ItemEvent;
using domain::ItemState;
using domain::Person;

namespace {

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// An empty company id keeps every area.
std::vector<Area> companyAreas(const store::State& state, std::string_view companyId) {
  std::vector<Area> out;
  for (const Area& a : *state.areas)
    if (companyId.empty() || a.companyId == companyId) out.push_back(a);
  return out;
}

std::optional<std::string> nameOf(const store::State& state, std::string_view personId) {
  const Person* p = store::findPerson(state, personId);
  return p ? std::optional<std::string>(p->name) : std::nullopt;
}

json::Value orNull(const std::optional<std::string>& value) { return value ? json::Value(*value) : json::Value(); }

// A live leaf of the item's company, or none.
const Area* leafFor(const store::State& state, const Item& item, std::string_view areaId) {
  const Area* area = domain::findArea(*state.areas, areaId);
  if (!area || !domain::isLive(*area) || area->companyId != item.companyId) return nullptr;
  if (area->hasHiddenChildren.valueOr(false) || !domain::isLeaf(*state.areas, areaId)) return nullptr;
  return area;
}

// Puts the item into `area` for `owners`: one owner takes it, several share it
// unclaimed. It arrives at once when it is the person's own or urgent, else at
// the subject's next delivery beat.
domain::Result routeInto(const store::State& state, const Host& host, const Item& item, const Area& area,
                         const std::vector<std::string>& owners, const RouteChoice& choice, bool claimSingle,
                         std::int64_t now) {
  // Delivery is immediate when the only owner is the viewer or the item is urgent. Example: two
  // owners and not urgent gives a scheduled, shared, unclaimed item delivered at the next beat.
  const bool single = owners.size() == 1;
  const bool own = single && owners.front() == state.meId;
  const bool immediate = own || item.urgent;
  const DeliveryRules rules = deliveryRulesOf(box::companySettingsOf(state));
  auto deliverAt = newItemDeliverAt(now, rules, host, domain::cadenceOf(area), immediate, std::nullopt);
  if (!deliverAt) return std::unexpected(deliverAt.error());

  const std::string at = formatInstant(now);
  Item next = item;
  next.areaId = area.id;
  next.eligibleOwnerIds = owners;
  next.ownerId = single ? std::optional<std::string>(owners.front()) : std::nullopt;
  // Only the move path passes claimSingle: it marks a single owner as claimed now and clears the
  // claim for several; choosing a subject leaves claimedAt as it was.
  if (claimSingle) next.claimedAt = single ? domain::Field<std::string>(at) : domain::Field<std::string>(nullptr);
  next.fallbackOwnerId = area.fallbackId;
  next.state = immediate ? ItemState::open : ItemState::scheduled;
  next.deliverAt = formatInstant(*deliverAt);
  // A scheduled item has no delivery time yet, and any snooze is cleared either way.
  if (immediate) next.deliveredAt = at;
  else next.deliveredAt.reset();
  next.snoozedUntil.reset();
  // Advancing the version can fail; the error ends the route.
  auto version = domain::nextVersion(item.version);
  if (!version) return std::unexpected(version.error());
  next.version = *version;
  next.updatedAt = at;

  // Records the previous and new owner, null for none, and marks the subject as chosen by a
  // person.
  json::Object data{{"from", orNull(item.ownerId)},
                    {"to", orNull(next.ownerId)},
                    {"areaId", area.id},
                    {"suggested", choice.suggested},
                    {"explicitSubjectChoice", true}};
  if (choice.createdSubject) data.append("createdSubject", true);
  ItemEvent event{makeId("e", now, host), item.id, state.meId, domain::EventKind::reassigned, std::nullopt,
                  std::move(data), at, {}};
  return domain::Transition{std::move(next), {std::move(event)}};
}

}  // namespace

bool needsSubject(const Item& item) {
  return item.state == ItemState::needs_routing || item.state == ItemState::clarifying;
}

bool mayChooseSubject(const Item& item, std::string_view meId) { return needsSubject(item) && item.senderId == meId; }

// An empty query matches every leaf. A new group starts whenever a leaf's parent path differs from
// the previous leaf's, so leaves of one parent share a group only when leafSubjects returns them
// together. Unknown owners appear as null names.
std::vector<OptionGroup> searchSubjects(const store::State& state, std::string_view query, const Host& host) {
  const std::vector<Area> areas = companyAreas(state, store::companyOf(state));
  const std::string needle = host.lower(domain::trimScript(query));
  auto matches = [&](std::string_view text) { return host.lower(text).find(needle) != std::string::npos; };

  const domain::SubjectIndex index(areas);
  std::vector<OptionGroup> groups;
  for (const Area& leaf : domain::leafSubjects(areas, host)) {
    SubjectOption option{leaf.id, leaf.name, index.path(leaf.id), {}};
    bool ownerMatches = false;
    for (const std::string& owner : domain::areaOwners(leaf)) {
      auto name = nameOf(state, owner);
      if (name && matches(*name)) ownerMatches = true;
      option.ownerNames.push_back(std::move(name));
    }
    if (!needle.empty() && !ownerMatches && !matches(option.path)) continue;
    std::string parentPath = index.parentPath(leaf.id);
    if (groups.empty() || groups.back().parentPath != parentPath) groups.push_back({std::move(parentPath), {}});
    groups.back().subjects.push_back(std::move(option));
  }
  return groups;
}

// Uses the first live catch-all of the viewer's company, or of any company when none is set. The
// kind becomes keep only when the viewer is its one active owner.
std::optional<CatchAllChoice> catchAllChoice(const store::State& state) {
  const std::string company = store::companyOf(state);
  auto found = std::ranges::find_if(*state.areas, [&](const Area& a) {
    return domain::isLive(a) && domain::isCatchAll(a) && (company.empty() || a.companyId == company);
  });
  if (found == state.areas->end()) return std::nullopt;
  CatchAllChoice out;
  out.areaId = found->id;
  out.name = found->name;
  std::vector<std::string> active;
  for (const std::string& owner : domain::areaOwners(*found)) {
    const Person* p = store::findPerson(state, owner);
    if (!p || !store::isActive(*p)) continue;
    active.push_back(owner);
    out.ownerNames.push_back(p->name);
  }
  if (active.size() == 1 && active.front() == state.meId) out.kind = CatchAllChoice::Kind::keep;
  return out;
}

// An owner receives when active, in the area's company, and either a member or given access to
// this area. The fallback is used only when no owner receives. Example: owners a and b both
// deactivated, fallback c an active member, gives [c].
std::vector<std::string> receivingOwners(const store::State& state, const Area& area) {
  auto receives = [&](std::string_view id) {
    const Person* p = store::findPerson(state, id);
    if (!p || !store::isActive(*p) || p->companyId != area.companyId) return false;
    return domain::membershipOf(*p) == domain::MembershipKind::member ||
           contains(p->subjectAccessIds.valueOr({}), area.id);
  };
  std::vector<std::string> out;
  for (const std::string& owner : domain::areaOwners(area))
    if (receives(owner) && !contains(out, owner)) out.push_back(owner);
  if (out.empty() && area.fallbackId && receives(*area.fallbackId)) out.push_back(*area.fallbackId);
  return out;
}

domain::Result chooseSubjectLocally(const store::State& state, const Host& host, const Item& item,
                                    const RouteChoice& choice, std::int64_t now) {
  // Only the sender may choose, and only while the item needs routing or clarification.
  if (!mayChooseSubject(item, state.meId)) return std::unexpected(std::string(ONLY_SENDER_CHOOSES));
  const Area* area = leafFor(state, item, choice.areaId);
  if (!area) return std::unexpected(std::string(SUBJECT_GONE));
  std::vector<std::string> owners = receivingOwners(state, *area);
  if (owners.empty()) return std::unexpected(std::string(SUBJECT_GONE));
  return routeInto(state, host, item, *area, owners, choice, false, now);
}

domain::Result moveToSubjectLocally(const store::State& state, const Host& host, const Item& item,
                                    const RouteChoice& choice, std::int64_t now) {
  // The item must already be open or snoozed, and the viewer must be its owner or, when it has
  // none, one of its eligible owners.
  if (item.state != ItemState::open && item.state != ItemState::snoozed)
    return std::unexpected(std::string("This item is not in anyone\u2019s queue yet."));
  const bool holds = item.ownerId ? *item.ownerId == state.meId : contains(domain::eligibleOwnersOf(item), state.meId);
  if (!holds) return std::unexpected(std::string("Only the current owner can send this back."));
  const Area* area = leafFor(state, item, choice.areaId);
  if (!area) return std::unexpected(std::string(SUBJECT_GONE));
  std::vector<std::string> owners = receivingOwners(state, *area);
  if (owners.empty()) return std::unexpected(std::string(SUBJECT_GONE));
  return routeInto(state, host, item, *area, owners, choice, true, now);
}

}  // namespace veltrin::item::subjects
