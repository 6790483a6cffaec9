/*
 * Narrows a list of items to those matching a person's queue filters, and gives an item its work
 * category. filterPersonalQueue builds id-to-name maps for people and subjects, trims and lowers
 * the query and owner filter once and, only for a search, gathers reply bodies by item. An item is
 * kept when it passes every filter that is set. The result keeps the order of items and points
 * into them.
 */
#include "veltrin/queue/filter.hpp"

#include <algorithm>
#include <unordered_map>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

namespace {

using domain::Item;
using domain::ItemState;

// As String.prototype.toLowerCase. Text within Latin-1 (ASCII and the
// accented letters of most western languages), by far the common case, is
// lowered here: there the mapping is a fixed shift of A–Z and À–Þ (but ×).
// Anything else goes to the host so that the page and native builds agree on
// every script.
std::string lowered(std::string_view text, const Host& host) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto byte = static_cast<unsigned char>(out[i]);
    if (byte < 0x80) {
      if (byte >= 'A' && byte <= 'Z') out[i] = static_cast<char>(byte + 0x20);
      continue;
    }
    // Only the UTF-8 lead bytes 0xC2 and 0xC3, which encode U+0080 to U+00FF, stay here; any other
    // lead byte, or one cut off at the end, sends the whole original text to the host and drops
    // the work done so far.
    if ((byte != 0xC2 && byte != 0xC3) || i + 1 >= out.size()) return host.lower(text);
    auto next = static_cast<unsigned char>(out[i + 1]);
    // The second byte must be a continuation byte (10xxxxxx), else the host decides.
    if ((next & 0xC0) != 0x80) return host.lower(text);
    // Under 0xC3, second bytes 0x80 to 0x9E are the capitals and adding 0x20 gives the small
    // letter, e.g. C3 89 (É) becomes C3 A9 (é); nothing under 0xC2 is changed.
    if (byte == 0xC3 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
    ++i;
  }
  return out;
}

template <class Record>
std::unordered_map<std::string_view, std::string_view> namesById(std::span<const Record> records) {
  std::unordered_map<std::string_view, std::string_view> names;
  names.reserve(records.size());
  // try_emplace keeps the first record of a duplicate id; keys and names are views into records,
  // which must outlive the map.
  for (const Record& r : records) names.try_emplace(r.id, r.name);
  return names;
}

std::string_view lookup(const std::unordered_map<std::string_view, std::string_view>& names,
                        const std::optional<std::string>& id) {
  // An absent or unknown id reads as an empty name, as for an unowned item.
  if (!id) return {};
  auto it = names.find(*id);
  return it == names.end() ? std::string_view() : it->second;
}

bool statusHolds(const Item& item, QueueStatus status, std::int64_t now) {
  auto due = actualDueAt(item);
  switch (status) {
    case QueueStatus::all: return true;
    case QueueStatus::needs_subject:
      return item.state == ItemState::needs_routing || item.state == ItemState::clarifying;
    case QueueStatus::scheduled: return item.state == ItemState::scheduled;
    case QueueStatus::owned:
      return item.ownerId && (item.state == ItemState::open || item.state == ItemState::snoozed);
    case QueueStatus::claim:
      return (item.state == ItemState::open || item.state == ItemState::scheduled) && !item.ownerId &&
             item.areaId && !item.areaId->empty();
    // Overdue is strictly before now, while soon is the closed range [now, now + one day], so a
    // deadline exactly at now is soon, not overdue.
    case QueueStatus::overdue: return due && *due < now;
    case QueueStatus::soon: return due && *due >= now && *due <= now + kDayMs;
  }
  // Reached only for a value outside the enumerators.
  return true;
}

}  // namespace

std::optional<QueueStatus> queueStatusFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, QueueStatus> kNames[] = {
      {"all", QueueStatus::all},         {"claim", QueueStatus::claim},
      {"soon", QueueStatus::soon},       {"overdue", QueueStatus::overdue},
      {"needs_subject", QueueStatus::needs_subject}, {"scheduled", QueueStatus::scheduled},
      {"owned", QueueStatus::owned}};
  for (auto [text, status] : kNames)
    if (text == name) return status;
  return std::nullopt;
}

std::vector<const Item*> filterPersonalQueue(std::span<const Item> items, const QueueFilters& filters,
                                             std::span<const domain::ItemEvent> events,
                                             std::span<const domain::Person> people,
                                             std::span<const domain::Area> subjects, std::int64_t now,
                                             const Host& host) {
  auto personNames = namesById(people);
  auto subjectNames = namesById(subjects);
  // A present owner filter that is empty after trimming matches every item, as find of an empty
  // string returns 0.
  std::string query = lowered(domain::trimScript(filters.query), host);
  std::optional<std::string> owner;
  if (filters.owner) owner = lowered(domain::trimScript(*filters.owner), host);

  // Reply texts by item, in the order the events were given; only a search needs them.
  std::unordered_map<std::string_view, std::vector<std::string_view>> replies;
  if (!query.empty()) {
    for (const domain::ItemEvent& event : events)
      if (event.kind == domain::EventKind::reply && event.body) replies[event.itemId].push_back(*event.body);
  }

  std::vector<const Item*> kept;
  std::string text;
  for (const Item& item : items) {
    std::string_view ownerName = lookup(personNames, item.ownerId);
    // Substring match on the lowered owner name; an unowned item has an empty name and so passes
    // only an empty owner filter.
    if (owner && lowered(ownerName, host).find(*owner) == std::string::npos) continue;
    if (!statusHolds(item, filters.status, now)) continue;
    if (filters.priority && domain::priorityOf(item) != *filters.priority) continue;
    // An item without an area never equals a set subject, so it is dropped.
    if (filters.subject && item.areaId != filters.subject) continue;
    if (!query.empty()) {
      // text is reused across items to keep its buffer; the sender, owner and subject names are
      // each appended after a space even when empty, then the replies in event order.
      text.assign(item.body);
      for (std::string_view part : {std::string_view(lookup(personNames, item.senderId)), ownerName,
                                    lookup(subjectNames, item.areaId)}) {
        text.push_back(' ');
        text.append(part);
      }
      if (auto it = replies.find(item.id); it != replies.end())
        for (std::string_view reply : it->second) {
          text.push_back(' ');
          text.append(reply);
        }
      // The whole joined text is lowered per item, so a search lowers each item's body, names and
      // replies once.
      if (lowered(text, host).find(query) == std::string::npos) continue;
    }
    kept.push_back(&item);
  }
  return kept;
}

WorkCategory workCategory(const Item& item, std::string_view meId, WorkMode mode, std::int64_t now) {
  // In posts mode the person's own item is claim whenever canClaimItem lets them claim it.
  if (mode == WorkMode::posts && item.senderId == meId &&
      domain::canClaimItem(item, domain::Nullable<std::string>(std::string(meId))))
    return WorkCategory::claim;
  std::vector<std::string> eligible = domain::eligibleOwnersOf(item);
  std::optional<std::int64_t> delivered;
  if (item.deliveredAt)
    if (auto ms = parseInstant(*item.deliveredAt)) delivered = *ms;
  // Otherwise an open, unowned item delivered by now, with someone eligible, is claim: in posts
  // mode for anyone, in queue mode only for an eligible person. A missing or unparseable
  // deliveredAt never qualifies.
  if (item.state == ItemState::open && !item.ownerId && delivered && *delivered <= now && !eligible.empty() &&
      (mode == WorkMode::posts || std::ranges::find(eligible, meId) != eligible.end()))
    return WorkCategory::claim;
  // Everything else takes its category from the item type; the return after the switch covers a
  // value outside the enumerators.
  switch (item.type) {
    case domain::ItemType::decision: return WorkCategory::decide;
    case domain::ItemType::question: return WorkCategory::answer;
    case domain::ItemType::fyi: return WorkCategory::fyi;
    case domain::ItemType::request: return WorkCategory::do_;
  }
  return WorkCategory::do_;
}

}  // namespace veltrin
