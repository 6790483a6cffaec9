/*
 * Wakes snoozed items whose snooze time has passed, but only when running locally and not
 * connected, after hydration, and for an active current person. Only that person's company's items
 * are considered; each passes through the domain `wake`, items it refuses are left as they were,
 * and all changes go into the store with one `set`.
 */
#include "veltrin/store/wake.hpp"

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

std::size_t wakeExpiredLocal(Store& store, std::string_view now, bool local) {
  const State& s = store.get();
  if (!local || store.connected || !s.hydrated) return 0;
  auto nowMs = parseInstant(now);
  if (!nowMs) return 0;
  const Person* me = findPerson(s, s.meId);
  if (!me || !isActive(*me)) return 0;

  ActionContext ctx{std::nullopt, false, std::string(now), [] { return std::string(); }};
  std::vector<Item> items = *s.items;
  std::vector<ItemEvent> events;
  std::size_t woken = 0;
  for (Item& item : items) {
    if (item.state != ItemState::snoozed || item.companyId != me->companyId || !item.snoozedUntil) continue;
    auto until = parseInstant(*item.snoozedUntil);
    // A snooze that ends exactly at `now` counts as expired.
    if (!until || *until > *nowMs) continue;
    auto result = wake(item, ctx);
    if (!result) continue;
    item = std::move(result->item);
    events.insert(events.end(), result->events.begin(), result->events.end());
    ++woken;
  }
  if (woken == 0) return 0;
  Patch p;
  p.items = share(std::move(items));
  if (!events.empty()) {
    std::vector<ItemEvent> all = *s.events;
    all.insert(all.end(), events.begin(), events.end());
    p.events = share(std::move(all));
  }
  store.set(p);
  return woken;
}

}  // namespace veltrin::store
