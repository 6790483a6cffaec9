// The suggested new subject card: who sees it, the people offered as its
// owner, the sentence about similar work they did, and accepting it in a
// local workspace (add the subject, then route the item into it).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/domain/suggestions.hpp"
#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item::subjects {

inline constexpr std::size_t LIKELY_PEOPLE_MAX = 3;

struct CardPerson {
  std::string id;
  std::string name;
};

// What the card says about the first likely person when the suggestion names
// them as having done similar work lately.
struct SimilarWork {
  CardPerson person;
  domain::OwnerBasis basis = domain::OwnerBasis::finished;
  std::int64_t count = 0;
};

struct SuggestionCard {
  domain::SuggestionOffer offer;
  std::vector<CardPerson> likely;        // at most three faces beside "You"
  std::optional<std::string> preselected;  // the named person, chosen first
  std::optional<SimilarWork> similarWork;
  std::vector<CardPerson> others;        // "Someone else…": other active members
};

// The card for the current person, when they may act on the item's
// suggestion; none otherwise (collaborators never see one).
std::optional<SuggestionCard> suggestionCard(const store::State& state, std::string_view itemId, const Host& host);

// Likely owners in the card's order: the people the suggestion names as
// having done similar work, then the neighbouring subjects' owners and
// admins; never the person, a collaborator or a deactivated person.
std::vector<std::string> likelyPeople(const domain::SuggestionOffer& offer, const std::vector<domain::Area>& areas,
                                      const std::vector<domain::Person>& people, std::string_view meId);

struct AcceptedSuggestion {
  domain::Area area;
  json::Object patch;  // the subjects with the new one added
  domain::Transition transition;
};

// Accepting in a local workspace. None (no sentence) when the offer no longer
// stands; a sentence when the subject or the routing is refused.
std::expected<AcceptedSuggestion, std::optional<std::string>> acceptSuggestionLocally(
    const store::State& state, std::string_view itemId, const domain::OwnerChoice& owner, std::string_view newId,
    std::int64_t now, const Host& host);

}  // namespace veltrin::item::subjects
