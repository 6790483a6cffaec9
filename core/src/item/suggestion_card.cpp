/*
 * Builds the card that offers a suggested new subject for an item, and carries out the person's
 * acceptance of it. suggestionCard asks domain::suggestionOffer for an offer, then lists likely
 * owners (people the suggestion names first, then domain::likelyOwners), preselects the first one
 * when the suggestion names them, and lists the other active members of the item's company.
 * acceptSuggestionLocally builds the subject through addSubjectLocally with owners from the chosen
 * OwnerChoice. It then routes the item to that subject in a copy of the state holding the new
 * area, and returns the area, an areas patch and the routing result.
 */
#include "veltrin/item/suggestion_card.hpp"

#include <algorithm>

#include "veltrin/item/subject_choice.hpp"
#include "veltrin/item/subject_creation.hpp"

namespace veltrin::item::subjects {

using domain::Area;
using domain::Item;
using domain::Person;

namespace {

const Item* findItem(const store::State& state, std::string_view itemId) {
  auto it = std::ranges::find(*state.items, itemId, &Item::id);
  return it == state.items->end() ? nullptr : &*it;
}

const Person* findIn(const std::vector<Person>& people, std::string_view id) {
  auto it = std::ranges::find(people, id, &Person::id);
  return it == people.end() ? nullptr : &*it;
}

// Null-safe. A person counts when deactivatedAt is unset and their membership is member.
bool activeMember(const Person* p) {
  return p && !p->deactivatedAt && domain::membershipOf(*p) == domain::MembershipKind::member;
}

}  // namespace

// Named owners come first in their order, then domain::likelyOwners. The current person, unknown
// or inactive people, non-members and repeats are skipped, and the list stops at
// LIKELY_PEOPLE_MAX. For example, named [me, b] and likely [b, c] give [b, c].
std::vector<std::string> likelyPeople(const domain::SuggestionOffer& offer, const std::vector<Area>& areas,
                                      const std::vector<Person>& people, std::string_view meId) {
  std::vector<std::string> out;
  auto add = [&](const std::string& id) {
    if (out.size() < LIKELY_PEOPLE_MAX && id != meId && activeMember(findIn(people, id)) &&
        std::ranges::find(out, id) == out.end())
      out.push_back(id);
  };
  for (const domain::HistoryOwner& named : offer.suggestion.owners.valueOr({})) add(named.personId);
  for (const std::string& id : domain::likelyOwners(offer, areas, people, meId)) add(id);
  return out;
}

std::optional<SuggestionCard> suggestionCard(const store::State& state, std::string_view itemId, const Host& host) {
  const Item* item = findItem(state, itemId);
  if (!item) return std::nullopt;
  auto offer = domain::suggestionOffer(*item, *state.areas, *state.people, state.meId, host);
  if (!offer) return std::nullopt;

  SuggestionCard card;
  card.offer = *offer;
  // A person that store::findPerson cannot find keeps their id with an empty name.
  auto personOf = [&](const std::string& id) {
    const Person* p = store::findPerson(state, id);
    return CardPerson{id, p ? p->name : std::string()};
  };
  for (const std::string& id : likelyPeople(*offer, *state.areas, *state.people, state.meId))
    card.likely.push_back(personOf(id));
  // The suggestion names someone who did such work lately: they come first
  // and are chosen unless the person picks otherwise.
  const auto named = offer->suggestion.owners.valueOr({});
  // Preselects only when the first likely person is one the suggestion names. similarWork then
  // carries that person's basis and count.
  if (!card.likely.empty()) {
    auto first = std::ranges::find(named, card.likely.front().id, &domain::HistoryOwner::personId);
    if (first != named.end()) {
      card.preselected = first->personId;
      card.similarWork = SimilarWork{card.likely.front(), first->basis, first->count};
    }
  }
  // Every active member of the item's company except the current person, including people already
  // listed as likely.
  for (const Person& p : *state.people)
    if (p.id != state.meId && p.companyId == item->companyId && activeMember(&p)) card.others.push_back({p.id, p.name});
  return card;
}

// A nullopt error means the item or its offer is gone. A string error is a refusal sentence from
// creating the subject or from routing.
std::expected<AcceptedSuggestion, std::optional<std::string>> acceptSuggestionLocally(
    const store::State& state, std::string_view itemId, const domain::OwnerChoice& owner, std::string_view newId,
    std::int64_t now, const Host& host) {
  const Item* item = findItem(state, itemId);
  if (!item) return std::unexpected(std::nullopt);
  auto offer = domain::suggestionOffer(*item, *state.areas, *state.people, state.meId, host);
  if (!offer) return std::unexpected(std::nullopt);

  SubjectDraft draft;
  draft.id = std::string(newId);
  draft.name = offer->suggestion.name;
  draft.parentId = offer->suggestion.parentId;
  draft.ownerIds = domain::ownerIdsFor(owner, state.meId);
  // An owner choice that yields no ids is accepted. addSubjectLocally then sets the current person
  // as fallbackId.
  draft.allowUnowned = true;
  auto area = addSubjectLocally(state, draft, host);
  if (!area) return std::unexpected(area.error());

  // Routing has to find the new area, so it runs on a copy of the state with the extended areas
  // list. The caller's state is left as it was.
  store::State withSubject = state;
  std::vector<Area> areas = *state.areas;
  areas.push_back(*area);
  withSubject.areas = store::share(areas);

  const RouteChoice choice{area->id, true, true};
  // A sender chooses the subject for their own item. Any other role moves the item to it.
  auto routed = offer->role == domain::SuggestionRole::sender
                    ? chooseSubjectLocally(withSubject, host, *item, choice, now)
                    : moveToSubjectLocally(withSubject, host, *item, choice, now);
  if (!routed) return std::unexpected(routed.error());
  // The patch replaces the whole areas list with the list that includes the new subject.
  return AcceptedSuggestion{*area, json::Object{{"areas", domain::listToJson(areas)}}, std::move(*routed)};
}

}  // namespace veltrin::item::subjects
