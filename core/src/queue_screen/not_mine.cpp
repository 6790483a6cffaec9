/*
 * Handles an item a person marks as not theirs. sendBackFromList tries, in order, the other active
 * owners of the item's own live subject, then a route over live subjects that leaves the person
 * out, then nobody. sendToSubject sends the item to a subject the person picked from
 * notMineSubjects, checking the choice again against current data. Every change goes through
 * reassignInto or reassignToNobody. Both first compute the next delivery window from the action's
 * time and then call domain::reassign.
 */
#include "veltrin/queue_screen/not_mine.hpp"

#include <algorithm>
#include <set>

#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"

namespace veltrin {

namespace {

using domain::Area;
using domain::Item;
using domain::Person;
using domain::Result;

// Linear lookup by id; it returns nullptr when the id is absent.
const Person* findPerson(const std::vector<Person>& people, std::string_view id) {
  auto it = std::ranges::find(people, id, &Person::id);
  return it == people.end() ? nullptr : &*it;
}

// A missing actor becomes an empty string.
std::string actorOf(const NotMineInputs& in) { return in.action.actorId.value_or(std::string()); }

std::expected<std::string, std::string> nextWindow(const NotMineInputs& in, domain::AreaCadence cadence) {
  // The action's time must parse. The next delivery under the area's cadence is then returned in
  // instant text form.
  auto now = parseInstant(in.action.now);
  if (!now) return std::unexpected(std::string("The time of this change does not read as an instant."));
  auto next = nextDelivery(*now, in.rules, in.host, cadence);
  if (!next) return std::unexpected(next.error());
  return formatInstant(next->at);
}

// `reassign` into `target`: one owner takes it; several share it unclaimed,
// each of them eligible. The event says who it went to either way.
Result reassignInto(const Item& item, const Area& target, const std::vector<std::string>& owners,
                    const NotMineInputs& in, bool explicitChoice) {
  auto deliverAt = nextWindow(in, domain::cadenceOf(target));
  if (!deliverAt) return std::unexpected(deliverAt.error());
  Item moved = item;
  // Only a change of subject resets the area and its fallback owner. Staying in the same subject
  // keeps the item's current fallback.
  if (moved.areaId != target.id) {
    moved.areaId = target.id;
    moved.fallbackOwnerId = target.fallbackId;
  }
  // `owners` must not be empty. Each caller passes a list already checked to be non-empty.
  auto result = domain::reassign(moved, owners.front(), *deliverAt, in.action);
  if (!result) return result;
  domain::ItemEvent& event = result->events.front();
  // With several owners the item becomes unclaimed and shared. The event records a null "to" and
  // lists every eligible owner.
  if (owners.size() > 1) {
    result->item.ownerId.reset();
    result->item.eligibleOwnerIds = owners;
    result->item.claimedAt = nullptr;
    json::Array shared(owners.begin(), owners.end());
    event.data.set("to", json::Value());
    event.data.set("eligibleOwnerIds", std::move(shared));
  }
  event.data.set("areaId", target.id);
  if (explicitChoice) event.data.set("explicitSubjectChoice", true);
  return result;
}

Result reassignToNobody(const Item& item, const NotMineInputs& in) {
  // With no subject, the company-wide cadence sets the delivery time.
  auto deliverAt = nextWindow(in, domain::AreaCadence::company);
  if (!deliverAt) return std::unexpected(deliverAt.error());
  return domain::reassign(item, std::nullopt, *deliverAt, in.action);
}

}  // namespace

std::vector<std::string> activeOwnersBesides(const Area& area, const std::vector<Person>& people,
                                             std::string_view personId) {
  std::vector<std::string> out;
  for (std::string& id : domain::areaOwners(area)) {
    // This skips the excluded person and any repeated ids. It keeps only people who are found, are
    // not deactivated and belong to the area's company.
    if (id == personId || std::ranges::find(out, id) != out.end()) continue;
    const Person* p = findPerson(people, id);
    if (p && !p->deactivatedAt && p->companyId == area.companyId) out.push_back(std::move(id));
  }
  return out;
}

std::optional<Rerouted> reroute(const Item& item, std::string_view excludedPersonId, const std::vector<Area>& areas,
                                const std::vector<Person>& people, const std::optional<routing::Learning>& learning,
                                const Host& host) {
  // The router picks among live leaves of what it is given. A subject left
  // out would turn its parent into a leaf, so that parent is marked as
  // hiding children instead: a group never becomes a destination.
  std::vector<Area> pool;
  std::set<std::string> hidingParents;
  for (const Area& area : areas) {
    // Dead areas are dropped without marking their parent. A parent that is itself dropped never
    // receives the mark.
    if (!domain::isLive(area)) continue;
    std::vector<std::string> owners = activeOwnersBesides(area, people, excludedPersonId);
    if (owners.empty()) {
      // For example, if child A of parent P has only the excluded person as owner, A is left out
      // and P is marked as hiding children.
      if (auto parent = domain::parentOf(area)) hidingParents.insert(std::move(*parent));
      continue;
    }
    Area candidate = area;
    // The first remaining owner stands in as the area's single owner, so the router can never pick
    // the excluded person.
    candidate.ownerId = owners.front();
    candidate.ownerIds = owners;
    pool.push_back(std::move(candidate));
  }
  for (Area& area : pool)
    if (hidingParents.contains(area.id)) area.hasHiddenChildren = true;

  auto nameOf = [&](std::string_view id) -> std::optional<std::string> {
    const Person* p = findPerson(people, id);
    return p ? std::optional<std::string>(p->name) : std::nullopt;
  };
  routing::RouteResult decision = routing::route(item.body, pool, nameOf, learning, host);
  // No area, no owner, or confidence below DELIVER_THRESHOLD means no reroute.
  if (!decision.areaId || !decision.ownerId || decision.confidence < routing::DELIVER_THRESHOLD) return std::nullopt;
  return Rerouted{*decision.ownerId, *decision.areaId, std::move(decision.explanation)};
}

std::expected<SendBack, std::string> sendBackFromList(const Item& item, const NotMineInputs& in) {
  const std::string me = actorOf(in);
  if (item.areaId)
    if (const Area* own = domain::findArea(in.areas, *item.areaId); own && domain::isLive(*own)) {
      std::vector<std::string> owners = activeOwnersBesides(*own, in.people, me);
      if (!owners.empty()) {
        auto change = reassignInto(item, *own, owners, in, false);
        if (!change) return std::unexpected(change.error());
        // The recipient is named only for a single owner; a shared hand-off leaves it empty.
        return SendBack{SendBackKind::to_owners, std::move(*change), owners.size() == 1 ? owners.front() : ""};
      }
    }

  if (auto found = reroute(item, me, in.areas, in.people, in.learning, in.host))
    if (const Area* target = domain::findArea(in.areas, found->areaId)) {
      auto change = reassignInto(item, *target, {found->ownerId}, in, false);
      if (!change) return std::unexpected(change.error());
      return SendBack{SendBackKind::rerouted, std::move(*change), found->ownerId};
    }

  auto change = reassignToNobody(item, in);
  if (!change) return std::unexpected(change.error());
  return SendBack{SendBackKind::to_nobody, std::move(*change), {}};
}

std::vector<SubjectChoice> notMineSubjects(const Item& item, std::string_view personId, const std::vector<Area>& areas,
                                           const std::vector<Person>& people, const Host& host,
                                           std::string_view locale) {
  std::vector<SubjectChoice> out;
  for (const Area& leaf : domain::leafSubjects(areas, host, locale)) {
    // This skips the subject the item is already in.
    if (item.areaId && leaf.id == *item.areaId) continue;
    if (activeOwnersBesides(leaf, people, personId).empty()) continue;
    out.push_back({leaf.id, domain::pathOf(areas, leaf.id)});
  }
  return out;
}

Result sendToSubject(const Item& item, const std::optional<std::string>& areaId, const NotMineInputs& in) {
  if (!areaId) return reassignToNobody(item, in);
  const std::string me = actorOf(in);
  std::vector<SubjectChoice> choices = notMineSubjects(item, me, in.areas, in.people, in.host);
  if (std::ranges::find(choices, *areaId, &SubjectChoice::areaId) == choices.end())
    return std::unexpected(std::string("That subject is no longer available."));
  const Area& target = *domain::findArea(in.areas, *areaId);
  // Passing true marks the event as an explicit subject choice.
  return reassignInto(item, target, activeOwnersBesides(target, in.people, me), in, true);
}

}  // namespace veltrin
