/*
 * Works out which bulk actions apply to a set of selected items. Claim needs every item to be
 * claimable. Done needs every item to be mine and open or snoozed, with none of them a decision.
 * Give offers the owners shared by every item's subject, sorted by name. An unknown id or an empty
 * selection yields the default choices.
 */
#include "veltrin/queue_screen/bulk.hpp"

#include <algorithm>

#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin {

namespace {

using domain::Item;
using domain::ItemState;

bool openOrSnoozed(const Item& item) { return item.state == ItemState::open || item.state == ItemState::snoozed; }

// Who may own the item besides the person: its subject's active owners, a
// collaborator only while the subject is open to them.
std::vector<std::string> possibleOwners(const store::State& visible, const Item& item) {
  std::vector<std::string> out;
  if (!item.areaId) return out;
  const domain::Area* area = domain::findArea(*visible.areas, *item.areaId);
  if (!area) return out;
  for (const std::string& id : domain::areaOwners(*area)) {
    const domain::Person* person = store::findPerson(visible, id);
    // This leaves out me, ids with no person record and inactive people.
    if (!person || id == visible.meId || !store::isActive(*person)) continue;
    if (domain::membershipOf(*person) == domain::MembershipKind::collaborator && !domain::canReadArea(*area, *person))
      continue;
    out.push_back(id);
  }
  return out;
}

}  // namespace

BulkChoices bulkChoices(const store::State& visible, std::span<const std::string> ids, const Host& host) {
  BulkChoices choices;
  std::vector<const Item*> selected;
  for (const std::string& id : ids) {
    auto found = std::ranges::find(*visible.items, id, &Item::id);
    // A single unknown id returns the default choices rather than a partial answer.
    if (found == visible.items->end()) return choices;
    selected.push_back(&*found);
  }
  if (selected.empty()) return choices;

  const domain::Nullable<std::string> me(visible.meId);
  choices.canClaim = std::ranges::all_of(selected, [&](const Item* item) { return domain::canClaimItem(*item, me); });
  bool allMineOpen = std::ranges::all_of(selected, [&](const Item* item) {
    return item->ownerId && *item->ownerId == visible.meId && openOrSnoozed(*item);
  });
  choices.canDone = allMineOpen && std::ranges::none_of(selected, [](const Item* item) {
    return item->type == domain::ItemType::decision;
  });
  // Give candidates are only worked out when every selected item is mine and open or snoozed.
  if (!allMineOpen) return choices;

  std::vector<std::string> common = possibleOwners(visible, *selected.front());
  // This is an intersection: it starts from the first item's owners and drops any id missing from
  // another item's list. The first item's check is redundant but harmless.
  for (const Item* item : selected) {
    std::vector<std::string> these = possibleOwners(visible, *item);
    std::erase_if(common, [&](const std::string& id) { return std::ranges::find(these, id) == these.end(); });
  }
  for (const std::string& id : common)
    if (std::ranges::find(choices.give, id, &GiveCandidate::id) == choices.give.end())
      choices.give.push_back({id, store::findPerson(visible, id)->name});
  std::ranges::sort(choices.give, [&](const GiveCandidate& a, const GiveCandidate& b) {
    int byLocale = host.collate("", a.name, b.name);
    // Names are compared by collation, and the id breaks ties between equal names.
    return byLocale != 0 ? byLocale < 0 : a.id < b.id;
  });
  return choices;
}

}  // namespace veltrin
