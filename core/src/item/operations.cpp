/*
 * Turns a named action on one item into a domain transition computed against the visible state,
 * without saving anything. intentFromName maps a wire name to the Intent enum by its position in
 * the name table. prepareIntent finds the item, builds an action context for the viewer (actor,
 * company membership, timestamp, event-id generator) and dispatches to the matching domain
 * operation. Giving and moving also need the next delivery window of the subject's cadence, which
 * nextWindow derives from the company settings. Every refusal or failure comes back as a message
 * in the error branch.
 */
#include "veltrin/item/operations.hpp"

#include <algorithm>
#include <array>

#include "veltrin/box/create.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/item/panel.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin::item {

using domain::Item;

namespace {

// The order must match the Intent enumerators, because intentFromName casts the index straight to
// Intent: "claim" is 0 and "move" is 7.
constexpr std::array<std::string_view, 8> kIntents = {"claim", "done", "withdraw", "reopen",
                                                      "wake",  "reply", "give",   "move"};

// Wraps a user-facing message as the error branch, so any function returning an expected result
// can return it directly.
std::unexpected<std::string> refuse(std::string_view why) { return std::unexpected(std::string(why)); }

// The next delivery window of the subject's cadence after `now`.
std::expected<std::string, std::string> nextWindow(const store::State& state, const domain::Area* area,
                                                   std::int64_t now, const Host& host) {
  DeliveryRules rules = deliveryRulesOf(box::companySettingsOf(state));
  // With no area the company cadence is used; a failed delivery computation passes its message
  // through unchanged.
  auto next = nextDelivery(now, rules, host, area ? domain::cadenceOf(*area) : domain::AreaCadence::company);
  if (!next) return std::unexpected(next.error());
  return formatInstant(next->at);
}

// Moves the item into `area` and hands it to the subject's active owners: one
// takes it, several share it unclaimed, none sends it back to be routed.
domain::Result moveInto(const store::State& state, const Item& item, const domain::Area& area, std::int64_t now,
                        const domain::ActionContext& ctx, const Host& host) {
  // Owners keep the area's order; deactivated people, non-members without access to this area, and
  // duplicates are dropped.
  std::vector<std::string> owners = activeOwnerIds(area, *state.people);
  Item moved = item;
  moved.areaId = area.id;
  domain::Nullable<std::string> first;
  std::string deliverAt;
  // With no owners, first stays null and deliverAt empty, so reassign hands the item to nobody and
  // it goes back to be routed.
  if (!owners.empty()) {
    first = owners.front();
    auto at = nextWindow(state, &area, now, host);
    if (!at) return std::unexpected(at.error());
    deliverAt = *at;
  }
  // reassign builds the version and events for a single owner; with several owners the result is
  // then rewritten into a shared, unclaimed item.
  auto result = domain::reassign(moved, first, deliverAt, ctx);
  if (!result) return result;
  if (owners.size() > 1) {
    result->item.ownerId = std::nullopt;
    result->item.eligibleOwnerIds = owners;
    result->item.claimedAt = nullptr;
  }
  // The person named the subject: the local matcher learns from that.
  for (domain::ItemEvent& e : result->events)
    if (e.kind == domain::EventKind::reassigned) {
      e.data.set("explicitSubjectChoice", true);
      e.data.set("areaId", area.id);
    }
  return result;
}

}  // namespace

std::optional<Intent> intentFromName(std::string_view name) {
  for (std::size_t i = 0; i < kIntents.size(); ++i)
    if (kIntents[i] == name) return static_cast<Intent>(i);
  return std::nullopt;
}

domain::Result prepareIntent(const store::State& visible, std::string_view itemId, Intent intent,
                             const IntentArgs& args, std::int64_t now, const Host& host) {
  auto found = std::ranges::find(*visible.items, itemId, &Item::id);
  if (found == visible.items->end()) return refuse("This item is no longer available.");
  const Item& item = *found;
  const domain::Person* me = store::findPerson(visible, visible.meId);
  domain::ActionContext ctx;
  ctx.actorId = visible.meId;
  // A viewer missing from the people list, deactivated, or in another company acts as a
  // non-member.
  ctx.companyMember = me && store::isActive(*me) && me->companyId == item.companyId;
  ctx.now = formatInstant(now);
  // Event ids are minted only when an operation asks for one, each from the same instant and host.
  ctx.eventId = [now, &host]() { return makeId("e", now, host); };

  const domain::Area* area = item.areaId ? domain::findArea(*visible.areas, *item.areaId) : nullptr;
  switch (intent) {
    case Intent::claim: return domain::claim(item, ctx);
    case Intent::done: return domain::markDone(item, args.outcome, ctx);
    case Intent::withdraw: return domain::withdraw(item, ctx);
    case Intent::reopen: return domain::reopen(item, args.text, ctx);
    case Intent::wake: return domain::wakeNow(item, ctx);
    case Intent::reply: return domain::reply(item, args.text, ctx);
    case Intent::give: {
      // Without a known area the eligible list is empty, and transferOwner decides what that means
      // for the named person.
      std::vector<std::string> eligible = area ? activeOwnerIds(*area, *visible.people) : std::vector<std::string>{};
      auto at = nextWindow(visible, area, now, host);
      if (!at) return std::unexpected(at.error());
      return domain::transferOwner(item, args.personId, eligible, *at, item.version, ctx);
    }
    case Intent::move: {
      const domain::Area* target = domain::findArea(*visible.areas, args.areaId);
      // The target must exist, be live and have no child subjects; anything else is reported as
      // the subject being gone.
      if (!target || !domain::isLive(*target) || !domain::isLeaf(*visible.areas, target->id)) return refuse(SUBJECT_GONE);
      // Only full members may move work; people who reach a subject through explicit access are
      // refused even when they hold the item.
      if (!me || domain::membershipOf(*me) != domain::MembershipKind::member)
        return refuse("Only members of the company can move work to another subject.");
      return moveInto(visible, item, *target, now, ctx, host);
    }
  }
  // Reached only for a value outside the enumerators, since every listed case returns.
  return refuse("Unknown action.");
}

}  // namespace veltrin::item
