/*
 * Runs the system's timed actions company by company: runSystemActions loads each company view and
 * hands it to a CompanyRun, which walks the live items and picks at most one due action per item
 * from its state. Each action is built by a domain transition and stored by apply inside one
 * storage transaction that first claims the action's key. A key claimed before makes the action a
 * no-op. Actions that run bump a counter in the shared SchedulerRun and report the change cursors
 * to the Api, and the first storage failure ends the whole run.
 */
#include "scheduler.hpp"

#include <algorithm>
#include <iostream>

#include <veltrin/domain/state_machine.hpp>
#include <veltrin/domain/tree.hpp>
#include <veltrin/ids.hpp>
#include <veltrin/instant.hpp>
#include <veltrin/item/panel.hpp>
#include <veltrin/queue/due_dates.hpp>
#include <veltrin/time/delivery.hpp>

#include "change_writer.hpp"
#include "notifications.hpp"

namespace veltrin::service {

namespace {

using domain::Item;
using domain::ItemState;

// Missing and unparsable text both give nullopt, so callers skip such an item.
std::optional<std::int64_t> instantOf(const domain::Nullable<std::string>& text) {
  if (!text) return std::nullopt;
  auto ms = parseInstant(*text);
  return ms ? std::optional<std::int64_t>(*ms) : std::nullopt;
}

class CompanyRun {
public:
  CompanyRun(Api& api, CompanyView view, std::int64_t now)
      : api_(api), view_(std::move(view)), now_(now), rules_(view_.deliveryRules()) {
    // All actions of a run share this context: no acting person, one now, and event ids made from
    // that now and the host.
    ctx_.actorId = std::nullopt;
    ctx_.companyMember = true;
    ctx_.now = formatInstant(now);
    // The lambda captures this, so ctx_ must not be used after the run is gone.
    ctx_.eventId = [this]() { return makeId("e", now_, api_.host()); };
  }

  Stored<void> run(SchedulerRun& counts) {
    auto items = api_.storage().liveItems(view_.company.id);
    if (!items) return std::unexpected(items.error());
    // One failed write returns at once, and later items wait for the next run.
    for (const Item& item : *items) {
      auto done = act(item, counts);
      if (!done) return done;
    }
    return {};
  }

private:
  // The one action due for `item` now, if any.
  Stored<void> act(const Item& item, SchedulerRun& counts) {
    switch (item.state) {
      case ItemState::scheduled: {
        auto at = parseInstant(item.deliverAt);
        if (!at || *at > now_) return {};
        // The key holds deliverAt and the window, so a rescheduled delivery gets a new key while a
        // repeat of the same one is refused.
        auto window = windowKey(item, *at);
        return apply(item, domain::deliver(item, ctx_), "deliver:" + item.id + ":" + item.deliverAt + ":" + window,
                     counts.delivered);
      }
      case ItemState::snoozed: {
        auto until = instantOf(item.snoozedUntil);
        if (!until || *until > now_) return {};
        // Keyed on snoozedUntil, so an item snoozed again can wake again.
        return apply(item, domain::wake(item, ctx_), "wake:" + item.id + ":" + *item.snoozedUntil, counts.woken);
      }
      case ItemState::needs_routing:
      case ItemState::clarifying:
        return handOff(item, counts);
      case ItemState::open:
        return openWork(item, counts);
      case ItemState::done:
        return {};
    }
    return {};
  }

  // The company-local date and window index a delivery belongs to.
  std::string windowKey(const Item& item, std::int64_t at) {
    const domain::Area* area = item.areaId ? view_.subject(*item.areaId) : nullptr;
    // nextDelivery looks strictly after its start (handOff relies on this), so starting one
    // millisecond early lets a delivery exactly on a window count as that window.
    auto window = nextDelivery(at - 1, rules_, api_.host(), area ? domain::cadenceOf(*area) : domain::AreaCadence::company);
    if (!window) return "unplanned";
    return formatDate(window->localDate) + "#" + std::to_string(window->index);
  }

  Stored<void> handOff(const Item& item, SchedulerRun& counts) {
    auto heldAt = parseInstant(item.updatedAt);
    if (!heldAt) return {};
    auto first = nextDelivery(*heldAt, rules_, api_.host());
    if (!first) return {};
    // Example: held at 10:00 with daily windows at 09:00 and 14:00; first is 14:00 today, second
    // 09:00 tomorrow, and nothing happens before then.
    auto second = nextDelivery(first->at, rules_, api_.host());
    if (!second || second->at > now_) return {};
    domain::HandOffTarget target;
    // The first live catch-all in subject order is the target.
    auto catchAll = std::ranges::find_if(view_.subjects, [](const domain::Area& a) {
      return domain::isLive(a) && domain::isCatchAll(a);
    });
    if (catchAll != view_.subjects.end()) {
      target.areaId = catchAll->id;
      target.ownerIds = item::activeOwnerIds(*catchAll, view_.people);
      target.fallbackId = catchAll->fallbackId;
      target.label = catchAll->name;
    }
    // No catch-all, or one with no active owners, hands the item to the first admin with no
    // subject; with no admin it stays held.
    if (target.ownerIds.empty()) {
      const domain::Person* admin = firstAdmin();
      if (!admin) return {};
      target = domain::HandOffTarget{std::nullopt, {admin->id}, std::nullopt, admin->name};
    }
    // The handed-off item is delivered at the next window after now.
    auto next = nextDelivery(now_, rules_, api_.host());
    if (!next) return {};
    // Keyed on updatedAt, so an item held again later can be handed off again.
    return apply(item, domain::handOffHeld(item, target, formatInstant(next->at), item.urgent, ctx_),
                 "handoff:" + item.id + ":" + item.updatedAt, counts.handedOff);
  }

  Stored<void> openWork(const Item& item, SchedulerRun& counts) {
    auto delivered = instantOf(item.deliveredAt);
    if (!delivered) return {};
    if (item.type == domain::ItemType::fyi) {
      if (now_ - *delivered < FYI_CLOSE_AFTER_MS) return {};
      return apply(item, domain::autoCloseFyi(item, ctx_), "fyi:" + item.id, counts.closed);
    }
    auto due = actualDueAt(item);
    // Escalation needs an owner; overdue work without one falls through to the checks below.
    if (due && *due <= now_ && item.ownerId) {
      auto to = escalationTarget(item);
      if (!to) return {};
      auto next = nextDelivery(now_, rules_, api_.host());
      if (!next) return {};
      return apply(item, domain::escalate(item, *to, formatInstant(next->at), "deadline_passed", ctx_),
                   "escalate:" + item.id + ":" + *item.dueAt, counts.escalated);
    }
    if (due && *due > *delivered) {
      // If nudgeAt gives 13:00 for a 17:00 deadline, the nudge goes at the first window at or
      // after 13:00, and only if that window is before 17:00.
      auto lands = nextDelivery(domain::nudgeAt(*delivered, *due) - 1, rules_, api_.host());
      if (lands && lands->at <= now_ && lands->at < *due)
        return apply(item, domain::nudge(item, ctx_), "nudge:" + item.id + ":" + *item.deliveredAt, counts.nudged);
    }
    // Inactive eligible owners are passed over; with none active the work stays unclaimed.
    if (!item.ownerId && now_ - *delivered >= UNCLAIMED_AFTER_MS) {
      for (const auto& owner : domain::eligibleOwnersOf(item))
        if (view_.isActive(owner))
          return apply(item, domain::assignUnclaimed(item, owner, ctx_), "assign:" + item.id + ":" + *item.deliveredAt,
                       counts.assigned);
    }
    return {};
  }

  std::optional<std::string> escalationTarget(const Item& item) {
    const std::string& owner = *item.ownerId;
    const domain::Area* area = item.areaId ? view_.subject(*item.areaId) : nullptr;
    // Order: the subject's backup person if active and not the owner, then another active owner,
    // then the first admin.
    if (area && area->fallbackId && *area->fallbackId != owner && view_.isActive(*area->fallbackId))
      return *area->fallbackId;
    if (area)
      for (const auto& other : item::activeOwnerIds(*area, view_.people))
        if (other != owner) return other;
    const domain::Person* admin = firstAdmin();
    if (admin && admin->id != owner) return admin->id;
    return std::nullopt;
  }

  const domain::Person* firstAdmin() const {
    for (const auto& p : view_.people)
      if (p.isAdmin && !p.deactivatedAt && domain::membershipOf(p) == domain::MembershipKind::member) return &p;
    return nullptr;
  }

  // Stores the transition under `key` unless that key was done before.
  Stored<void> apply(const Item& item, const domain::Result& result, const std::string& key, int& count) {
    // A transition the state machine refuses counts as nothing due.
    if (!result) return {};  // the rule says no: nothing is due after all
    Storage& storage = api_.storage();
    ChangeWriter writer(storage, view_.company.id);
    bool acted = false;
    Item next = result->item;
    // Claim, item, events and notifications commit together, so any failure leaves the key
    // unclaimed and the action retried next run.
    auto saved = storage.transaction([&]() -> Stored<void> {
      auto first = storage.claimSystemRun(view_.company.id, key, ctx_.now);
      if (!first) return std::unexpected(first.error());
      // A key claimed before means another run did this action; nothing is written and acted stays
      // false.
      if (!*first) return {};
      acted = true;
      if (auto done = writer.item(next); !done) return done;
      for (const auto& e : result->events)
        if (auto done = writer.event(e); !done) return done;
      return notifyAbout(storage, view_, next, result->events, now_, api_.host());
    });
    if (!saved) return saved;
    // Counting and change reports happen only after the commit.
    if (acted) {
      ++count;
      api_.changed(view_.company.id, writer.previousCursor(), writer.cursor());
    }
    (void)item;
    return {};
  }

  Api& api_;
  CompanyView view_;
  std::int64_t now_;
  DeliveryRules rules_;
  domain::ActionContext ctx_;
};

}  // namespace

Stored<SchedulerRun> runSystemActions(Api& api) {
  SchedulerRun counts;
  // One instant for every company in the run.
  const std::int64_t now = api.clock().nowMs();
  auto companies = api.storage().companyIds();
  if (!companies) return std::unexpected(companies.error());
  for (const auto& id : *companies) {
    auto view = loadCompany(api.storage(), id);
    if (!view) return std::unexpected(view.error());
    // A company that no longer loads is skipped.
    if (!*view) continue;
    CompanyRun run(api, std::move(**view), now);
    if (auto done = run.run(counts); !done) return std::unexpected(done.error());
  }
  return counts;
}

}  // namespace veltrin::service
