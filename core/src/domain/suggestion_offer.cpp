// Who may act on a suggested subject, who is likely to own it, and the map
// journey after sending.
#include <algorithm>
#include <map>
#include <set>

#include "veltrin/domain/suggestions.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::domain {

namespace {

// Linear scan for the first person whose id matches. The returned pointer points into `people`,
// and it is null when no id matches.
const Person* findPerson(const std::vector<Person>& people, std::string_view id) {
  auto it = std::ranges::find(people, id, &Person::id);
  return it == people.end() ? nullptr : &*it;
}

// Active members: the people who may create subjects and be offered as owners.
bool isActiveMember(const Person* p) {
  // A null pointer, as findPerson returns for an unknown id, counts as not active, so callers can
  // pass its result straight in.
  return p && !p->deactivatedAt && membershipOf(*p) == MembershipKind::member;
}

// Exact, case-sensitive match against any entry. An empty list never contains a value.
bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

// Builds an offer only when three things hold: the caller is an active member, the item still
// carries a suggestion that liveSuggestion accepts against the live areas of the item's own
// company, and the caller fits the sender or sorter role. Otherwise it returns nothing.
std::optional<SuggestionOffer> suggestionOffer(const Item& item, const std::vector<Area>& areas,
                                               const std::vector<Person>& people, std::string_view meId,
                                               const Host& host) {
  if (!isActiveMember(findPerson(people, meId))) return std::nullopt;
  // Only live areas of the item's company are kept. The suggestion is therefore revalidated, the
  // catch-all looked up and the parent path built against that company's tree alone.
  std::vector<Area> live;
  for (const Area& a : areas)
    if (isLive(a) && a.companyId == item.companyId) live.push_back(a);
  auto suggestion = liveSuggestion(item, live, host);
  if (!suggestion) return std::nullopt;

  SuggestionOffer offer;
  offer.suggestion = *suggestion;
  const bool waiting = item.state == ItemState::needs_routing || item.state == ItemState::clarifying;
  const Area* area = item.areaId ? findArea(live, *item.areaId) : nullptr;
  // With an explicit owner, the caller must be that owner. With no owner, the caller must be among
  // the item's eligible owners.
  const bool holds = (item.ownerId && *item.ownerId == meId) ||
                     (!item.ownerId && contains(eligibleOwnersOf(item), meId));
  // The sender role is checked first, so a sender who also holds the item in a catch-all gets the
  // sender role and no catchAllName.
  if (waiting && item.senderId == meId) {
    offer.role = SuggestionRole::sender;
  } else if (area && isCatchAll(*area) &&
             (item.state == ItemState::open || item.state == ItemState::snoozed) && holds) {
    offer.role = SuggestionRole::sorter;
    offer.catchAllName = area->name;
  } else {
    return std::nullopt;  // a suggestion they cannot act on is noise
  }
  // An empty path from pathOf leaves parentPath unset rather than storing an empty string.
  if (suggestion->parentId) {
    std::string path = pathOf(live, *suggestion->parentId);
    if (!path.empty()) offer.parentPath = path;
  }
  return offer;
}

// Returns at most three ids. The best-scored active members who own areas near the suggested place
// come first, then admins fill any remaining slots. The caller never appears.
std::vector<std::string> likelyOwners(const SuggestionOffer& offer, const std::vector<Area>& areas,
                                      const std::vector<Person>& people, std::string_view meId) {
  auto qualifies = [&](std::string_view id) { return id != meId && isActiveMember(findPerson(people, id)); };

  std::vector<const Area*> nearby;
  // With a suggested parent, the nearby areas are its live children, the would-be siblings.
  // Without one, they are all live catch-all areas and all live top-level areas.
  if (offer.suggestion.parentId) {
    for (const Area& a : areas) {
      auto parent = parentOf(a);
      if (isLive(a) && parent && *parent == *offer.suggestion.parentId) nearby.push_back(&a);
    }
  } else {
    for (const Area& a : areas)
      if (isLive(a) && (isCatchAll(a) || !parentOf(a))) nearby.push_back(&a);
  }

  // Scores in the order people were first counted, so ties keep that order.
  std::vector<std::pair<std::string, int>> scores;
  for (const Area* a : nearby) {
    for (const std::string& owner : areaOwners(*a)) {
      if (!qualifies(owner)) continue;
      auto it = std::ranges::find(scores, owner, &std::pair<std::string, int>::first);
      if (it == scores.end()) it = scores.insert(scores.end(), {owner, 0});
      // An owner scores 2 for each nearby catch-all area and 1 for any other. For example, owning
      // two siblings and one catch-all gives 1 + 1 + 2 = 4.
      it->second += isCatchAll(*a) ? 2 : 1;
    }
  }
  // Highest score first. The stable sort keeps first-counted order among equal scores.
  std::ranges::stable_sort(scores, std::greater<>{}, &std::pair<std::string, int>::second);

  std::vector<std::string> out;
  for (const auto& [id, score] : scores)
    if (out.size() < 3) out.push_back(id);
  // Admins fill any slots left, in the order of `people`, skipping ids already chosen.
  for (const Person& p : people)
    if (out.size() < 3 && p.isAdmin && qualifies(p.id) && !contains(out, p.id)) out.push_back(p.id);
  return out;
}

std::vector<std::string> ownerIdsFor(const OwnerChoice& choice, std::string_view meId) {
  switch (choice.kind) {
    case OwnerChoice::Kind::me: return {std::string(meId)};
    case OwnerChoice::Kind::person: return {choice.personId};
    case OwnerChoice::Kind::nobody: return {};
  }
  // Reached only for a kind value outside the three enumerators.
  return {};
}

// A null item gives a default-constructed plan. With an offer, the map rests on the suggested
// parent, or "root", and lands on the item's area only for a sorter whose area is still live.
// Without an offer, it lands on a live area, or otherwise keeps the default plan.
JourneyPlan journeyPlan(const Item* item, const std::vector<Area>& areas, const std::optional<SuggestionOffer>& offer) {
  JourneyPlan plan;
  if (!item) return plan;
  const Area* area = item->areaId ? findArea(areas, *item->areaId) : nullptr;
  const bool onLiveSubject = area && isLive(*area);
  if (offer) {
    plan.kind = JourneyPlan::Kind::suggest;
    plan.restOn = offer->suggestion.parentId.value_or("root");
    if (offer->role == SuggestionRole::sorter && onLiveSubject) plan.landOn = area->id;
    plan.name = offer->suggestion.name;
    plan.parentId = offer->suggestion.parentId;
    return plan;
  }
  if (onLiveSubject) {
    plan.kind = JourneyPlan::Kind::land;
    plan.target = area->id;
  }
  return plan;
}

std::vector<HistoryOwner> historyOwnersFrom(std::string_view text, const std::vector<Item>& items,
                                            const std::vector<ItemEvent>& events, const std::vector<Person>& people,
                                            std::int64_t nowMs, std::string_view excludeItemId,
                                            const std::function<bool(std::string_view, std::string_view)>& similarWork,
                                            const Host& host) {
  // The window starts HISTORY_DAYS days before nowMs, at 86,400,000 ms per day (24 × 60 × 60 ×
  // 1000).
  const std::int64_t since = nowMs - static_cast<std::int64_t>(HISTORY_DAYS) * 86'400'000;
  auto within = [&](std::string_view instant) {
    auto ms = parseInstant(instant);
    // Unparseable instants fail. Both ends are inclusive, so instants later than nowMs are
    // excluded too.
    return ms && *ms >= since && *ms <= nowMs;
  };

  std::map<std::string, const Item*> similar;
  for (const Item& item : items) {
    // Items excluded by id, items that are not public and items of type fyi never count as similar
    // work.
    if (item.id == excludeItemId || visibilityOf(item) != Visibility::public_ || item.type == ItemType::fyi) continue;
    if (!within(item.createdAt) || !similarWork(text, item.body)) continue;
    similar.emplace(item.id, &item);
  }
  // Too few similar items means no history is reported for anyone.
  if (similar.size() < static_cast<std::size_t>(HISTORY_MIN_ITEMS)) return {};

  // Distinct items per person and per kind of care.
  constexpr OwnerBasis kBases[] = {OwnerBasis::finished, OwnerBasis::claimed, OwnerBasis::answered};
  std::map<std::string, std::array<std::set<std::string>, 3>> done;
  std::map<std::string, std::set<std::string>> anyItem;
  for (const ItemEvent& e : events) {
    auto item = similar.find(e.itemId);
    // Events are ignored when they are on items outside `similar`, have no actor or fall outside
    // the window. Actors who are not active members are ignored too.
    if (item == similar.end() || !e.actorId || !within(e.createdAt)) continue;
    if (!isActiveMember(findPerson(people, *e.actorId))) continue;
    const Item& it = *item->second;
    const bool notSender = *e.actorId != it.senderId;
    std::optional<OwnerBasis> basis;
    // A claim counts for anyone, including the sender. A close counts as finished only when the
    // item's current state is done and the closer is not its sender. A reply counts as answered
    // only when the replier is not the sender.
    if (e.kind == EventKind::claimed) basis = OwnerBasis::claimed;
    else if (e.kind == EventKind::closed && it.state == ItemState::done && notSender) basis = OwnerBasis::finished;
    else if (e.kind == EventKind::reply && notSender) basis = OwnerBasis::answered;
    if (!basis) continue;
    // The enum's numeric value indexes the array, so the three OwnerBasis values must lie in 0..2.
    // The sets make repeated events on one item count once.
    done[*e.actorId][static_cast<std::size_t>(*basis)].insert(e.itemId);
    anyItem[*e.actorId].insert(e.itemId);
  }

  struct Candidate {
    HistoryOwner owner;
    std::size_t total;
  };
  std::vector<Candidate> candidates;
  for (const auto& [personId, items] : anyItem) {
    // The threshold applies to distinct items across all bases together.
    if (items.size() < static_cast<std::size_t>(HISTORY_MIN_ITEMS)) continue;
    const auto& byBasis = done[personId];
    OwnerBasis best = OwnerBasis::finished;
    // Ties go to finished, then claimed, then answered: the order of kBases.
    for (OwnerBasis b : kBases)
      if (byBasis[static_cast<std::size_t>(b)].size() > byBasis[static_cast<std::size_t>(best)].size()) best = b;
    HistoryOwner owner;
    owner.personId = personId;
    owner.basis = best;
    owner.count = static_cast<std::int64_t>(byBasis[static_cast<std::size_t>(best)].size());
    candidates.push_back({std::move(owner), items.size()});
  }
  // Orders by most distinct items, then by the largest count for the chosen basis, then by person
  // id under host collation with an empty locale.
  std::ranges::sort(candidates, [&](const Candidate& a, const Candidate& b) {
    if (a.total != b.total) return a.total > b.total;
    if (a.owner.count != b.owner.count) return a.owner.count > b.owner.count;
    return host.collate("", a.owner.personId, b.owner.personId) < 0;
  });
  std::vector<HistoryOwner> out;
  for (std::size_t i = 0; i < candidates.size() && i < 3; ++i) out.push_back(candidates[i].owner);
  return out;
}

}  // namespace veltrin::domain
