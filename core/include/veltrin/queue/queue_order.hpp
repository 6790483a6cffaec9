// Which items are a person's work and in which order they are shown.
//
// The rule set has one order and no sort setting; the person's own pins and
// manual positions go on top of it. Results point into the items given, which
// must outlive them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

// Positions beyond any list: an unlisted item ties with every other unlisted one.
inline constexpr std::int64_t MAX_SAFE_INTEGER = 9007199254740991;

// The person's pins and manual order (effective lists, see queuePreferences).
struct PersonalOrder {
  std::vector<std::string> pins;
  std::vector<std::string> order;
};

struct BuiltQueue {
  std::vector<const domain::Item*> items;    // awake work, in the rule-set order
  std::vector<const domain::Item*> snoozed;  // earliest wake-up first
  std::vector<const domain::Item*> sent;     // sent by the person, with someone else or nobody
  std::int64_t sentOverdue = 0;
};

// The person's work is what they own (open or snoozed), what is open, unowned
// and offered to them, and what they sent that waits for a subject.
Timed<BuiltQueue> buildQueue(std::span<const domain::Item> items, std::string_view meId, std::int64_t now, Zone tz);

// The rule-set order, after pins and manual positions: overdue, urgent, due
// today, the rest; then priority; then the earliest deadline; then the oldest;
// then the id.
Timed<std::vector<const domain::Item*>> orderQueue(std::span<const domain::Item* const> items, std::int64_t now,
                                                   Zone tz, const PersonalOrder& personal = {});

// The order the queue screen shows the person's own work in; priorities never
// count: pins, manual positions, deadline, age, id.
std::vector<const domain::Item*> sortManualQueue(std::span<const domain::Item* const> items,
                                                 const PersonalOrder& personal, const Host& host);

// Moves `movingId` before (or after) `targetId` within one visible section.
// Nothing when the item is dropped on itself, either id is not in the
// section, or the section's order would not change. Otherwise the new section
// order followed by the saved ids outside it, in their saved order.
std::optional<std::vector<std::string>> moveQueueItem(std::span<const std::string> sectionIds,
                                                      std::span<const std::string> savedOrder,
                                                      std::string_view movingId, std::string_view targetId,
                                                      bool after);

}  // namespace veltrin
