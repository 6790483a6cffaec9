// Narrowing the person's queue (the queue screen's filters and search) and
// the work category each row is labelled and tabbed by.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin {

enum class QueueStatus { all, claim, soon, overdue, needs_subject, scheduled, owned };
std::optional<QueueStatus> queueStatusFromName(std::string_view name);

struct QueueFilters {
  std::string query;
  QueueStatus status = QueueStatus::all;
  std::optional<domain::Priority> priority;  // nullopt: all
  std::optional<std::string> subject;        // nullopt: all
  std::optional<std::string> owner;          // text contained in the owner's name
};

// Items for which every given filter holds. The query is looked for, trimmed
// and lower-cased, in the item's body, the sender's, owner's and subject's
// names and every reply's text.
std::vector<const domain::Item*> filterPersonalQueue(std::span<const domain::Item> items, const QueueFilters& filters,
                                                     std::span<const domain::ItemEvent> events,
                                                     std::span<const domain::Person> people,
                                                     std::span<const domain::Area> subjects, std::int64_t now,
                                                     const Host& host);

// In tab order; My queue puts `reply` in front, which the queue screen decides.
enum class WorkCategory { decide, answer, do_, claim, fyi };
inline constexpr std::array<std::string_view, 5> WORK_CATEGORIES = {"decide", "answer", "do", "claim", "fyi"};

enum class WorkMode { queue, posts };

WorkCategory workCategory(const domain::Item& item, std::string_view meId, WorkMode mode, std::int64_t now);

}  // namespace veltrin
