// The item state machine: every change of an item's responsibility or life
// cycle. Each action takes the current item, its arguments and an
// `ActionContext`, and returns the next item with the events the change wrote,
// or a refusal a person can read. Actions never read the clock and never
// change the item they are given.
//
// A successful change applies its patch, raises `version` by exactly 1 and sets
// `updatedAt` to the context's time. A no-op success (closing twice, claiming
// what one already holds, retyping to the same type) returns the item as it
// was and writes no events, so a repeated click or a replayed operation is
// harmless.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"

namespace veltrin::domain {

struct ActionContext {
  Nullable<std::string> actorId;  // null when the system acts
  // The caller's finding that the actor is an active person of the company.
  bool companyMember = false;
  // The time of the action as an ISO instant; every instant the action writes
  // is this string.
  std::string now;
  // Gives the identifier of each event the action writes.
  std::function<std::string()> eventId;
};

struct Transition {
  Item item;
  std::vector<ItemEvent> events;
};

// The next item and its events, or the refusal sentence.
using Result = std::expected<Transition, std::string>;

// Where held work goes when nobody gave it a subject.
struct HandOffTarget {
  Nullable<std::string> areaId;
  std::vector<std::string> ownerIds;
  Nullable<std::string> fallbackId;
  std::string label;  // the name used in the hand-off sentence
};

// ---- System actions ----
Result deliver(const Item& item, const ActionContext& ctx);
Result assignUnclaimed(const Item& item, std::string_view toOwnerId, const ActionContext& ctx);
Result handOffHeld(const Item& item, const HandOffTarget& target, std::string_view deliverAt, bool urgent,
                   const ActionContext& ctx);
Result wake(const Item& item, const ActionContext& ctx);
Result nudge(const Item& item, const ActionContext& ctx);
Result escalate(const Item& item, std::string_view toOwnerId, std::string_view deliverAt, std::string_view reason,
                const ActionContext& ctx);
Result autoCloseFyi(const Item& item, const ActionContext& ctx);

// ---- Person actions ----
Result markDone(const Item& item, const Nullable<std::string>& outcome, const ActionContext& ctx);
Result withdraw(const Item& item, const ActionContext& ctx);
Result reopen(const Item& item, std::string_view reason, const ActionContext& ctx);
Result reply(const Item& item, std::string_view body, const ActionContext& ctx);
Result claim(const Item& item, const ActionContext& ctx);
// "Not mine": without a new owner the item goes back to be routed; with one it
// is scheduled for them at `deliverAt`.
Result reassign(const Item& item, const Nullable<std::string>& toOwnerId, std::string_view deliverAt,
                const ActionContext& ctx);
Result retype(const Item& item, ItemType type, const Nullable<std::string>& recomputedDueAt,
              const ActionContext& ctx);
Result snooze(const Item& item, std::string_view until, std::string_view reason, const ActionContext& ctx);
Result wakeNow(const Item& item, const ActionContext& ctx);
Result transferOwner(const Item& item, std::string_view toOwnerId, const std::vector<std::string>& eligibleIds,
                     std::string_view deliverAt, std::int64_t expectedVersion, const ActionContext& ctx);
Result changeDue(const Item& item, std::string_view dueAt, const ActionContext& ctx,
                 std::optional<std::int64_t> expectedVersion = std::nullopt);
Result seenFyi(const Item& item, const ActionContext& ctx);

// ---- Questions the screens ask before offering an action ----

// The sender, once, within seven days (inclusive) of a close time not in the future.
bool canReopenItem(const Item& item, const Nullable<std::string>& actorId, std::int64_t nowMs);
// The one test behind every claim control.
bool canClaimItem(const Item& item, const Nullable<std::string>& actorId);
// Half way from delivery to the deadline, rounded down to the millisecond;
// the text form gives none when either instant does not parse.
std::int64_t nudgeAt(std::int64_t deliveredAtMs, std::int64_t dueAtMs);
std::optional<std::string> nudgeAt(std::string_view deliveredAt, std::string_view dueAt);

}  // namespace veltrin::domain
