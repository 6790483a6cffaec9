/*
 * Supplies the wire spelling of each domain enum and a few derived reads of records. Each
 * wireNames specialization returns a span over a static array, and the JSON codec lists these
 * arrays in its errors when a value is not among them. areaOwners, eligibleOwnersOf and deadlineMs
 * turn optional record members into plain values that the state machine and read rules can test
 * directly.
 */
#include "veltrin/domain/records.hpp"

#include "veltrin/instant.hpp"

namespace veltrin::domain {

template <>
std::span<const std::string_view> wireNames<ItemState>() {
  // The array is static, so the span handed back stays valid after the call returns.
  static constexpr std::string_view names[] = {"needs_routing", "clarifying", "scheduled",
                                               "open",          "snoozed",    "done"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<ItemType>() {
  static constexpr std::string_view names[] = {"request", "decision", "question", "fyi"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<Visibility>() {
  static constexpr std::string_view names[] = {"public", "private"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<Priority>() {
  static constexpr std::string_view names[] = {"high", "normal", "low"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<EventKind>() {
  static constexpr std::string_view names[] = {
      "created",  "routed",  "delivered", "claimed",  "reassigned",  "owner_transferred",
      "closed",   "reopened", "reply",    "retyped",  "snoozed",     "woken",
      "due_changed", "nudged", "escalated", "urgency_disputed", "priority_changed", "agent"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<MembershipKind>() {
  static constexpr std::string_view names[] = {"member", "collaborator"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<AreaCadence>() {
  static constexpr std::string_view names[] = {"company", "hourly", "daily"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<SuggestionSource>() {
  static constexpr std::string_view names[] = {"ai", "basic"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<OwnerBasis>() {
  static constexpr std::string_view names[] = {"finished", "claimed", "answered"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<AgentRunState>() {
  static constexpr std::string_view names[] = {"ready",    "running",  "blocked",     "awaiting_approval",
                                               "returned", "approved", "unavailable", "cancelled"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<AgentMode>() {
  static constexpr std::string_view names[] = {"work", "note"};
  return names;
}

template <>
std::span<const std::string_view> wireNames<AgentHelpState>() {
  static constexpr std::string_view names[] = {"working", "needs_human", "returned"};
  return names;
}

std::vector<std::string> areaOwners(const Area& area) {
  // A non-empty ownerIds wins; an empty or missing list falls back to the single ownerId, so
  // ownerIds [] with ownerId "p1" yields {"p1"}, and with neither the result is empty.
  if (const auto* ids = area.ownerIds.get(); ids && !ids->empty()) return *ids;
  if (area.ownerId) return {*area.ownerId};
  return {};
}

std::vector<std::string> eligibleOwnersOf(const Item& item) {
  // A missing list reads as empty, so nobody is eligible.
  return item.eligibleOwnerIds.valueOr({});
}

std::optional<std::int64_t> deadlineMs(const Item& item) {
  // An inferred due date is never treated as a deadline, nor is one that fails to parse; both give
  // nullopt, so snooze and changeDue see no deadline.
  if (item.dueIsInferred || !item.dueAt) return std::nullopt;
  auto ms = parseInstant(*item.dueAt);
  if (!ms) return std::nullopt;
  return *ms;
}

}  // namespace veltrin::domain
