// The person's own arrangement of My queue: pins and the manual order.
//
// A change shows at once: in the local workspace the saved lists are replaced;
// connected, a `set_order` or `set_pin` operation is queued and read back on
// top of the saved lists (queuePreferences) until the service confirms it.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/queue/preferences.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin {

// The manual order is sent and saved whole; past this many ids it is refused
// rather than cut, so no saved position is ever lost silently.
inline constexpr std::size_t MANUAL_ORDER_LIMIT = 500;
inline constexpr std::string_view REFUSE_ORDER_LIMIT =
    "Manual ordering supports up to 500 saved items. This move was not applied.";

// One drop: `movingId` before `targetId`, or after it.
struct OrderMove {
  std::string movingId;
  std::string targetId;
  bool after = false;
};

// The saved order after a move within one section (pinned or unpinned rows):
// the section's ids with the moving one placed at the target, then every
// other saved id in its old relative order. nullopt when nothing changes; the
// refusal sentence when the result would pass MANUAL_ORDER_LIMIT.
std::expected<std::optional<std::vector<std::string>>, std::string> buildManualOrder(
    std::span<const std::string> sectionIds, std::span<const std::string> savedOrder, const OrderMove& move);

// The account's effective pins and order: the saved lists with this person's
// unsent `set_pin` and `set_order` operations applied.
QueuePreferences effectivePreferences(const store::State& state);

// A `set_order` of this account came back refused and waits for the person:
// no further move until it is retried or dropped.
bool failedOrderWaits(const store::State& state);

// A pin or order change of this person the service refused, with its words.
struct FailedPreference {
  std::string opId;
  std::string itemId;
  std::string message;
};
std::optional<FailedPreference> failedOrder(const store::State& state);
std::vector<FailedPreference> failedPins(const store::State& state);
// A `set_pin` of this person on the item is still on its way (or refused):
// the pin control waits for it.
bool pinWaits(const store::State& state, std::string_view itemId);

// "Retry": the refused change loses its error and is sent again. "Discard":
// it is dropped, and the saved lists show again. Only this person's pin and
// order changes are touched; false when there is no such operation.
bool retryPreference(store::Store& store, std::string_view opId);
bool discardPreference(store::Store& store, std::string_view opId);

// Replaces the manual order and marks the account's sort as manual.
void saveManualOrder(store::Store& store, std::vector<std::string> order, std::string_view movedId, std::int64_t nowMs);

// Pins or unpins one item; nothing when it is already so.
void setPinned(store::Store& store, std::string_view itemId, bool pinned, std::int64_t nowMs);

}  // namespace veltrin
