/*
 * Orders one person's queue. buildQueue sorts items into awake, snoozed and sent lists for that
 * person, orders the awake ones through orderQueue and sorts the snoozed ones by wake time.
 * orderQueue and sortManualQueue each build one SortKey per item through KeyMaker and then sort.
 * Pins and saved positions come first, then orderQueue's rank and priority, then deadline, age and
 * id. moveQueueItem turns a drag within one section into the new saved order, and that order later
 * fills PersonalOrder.order.
 */
#include "veltrin/queue/queue_order.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "veltrin/domain/waiting.hpp"
#include "veltrin/queue/due_dates.hpp"

namespace veltrin {

using domain::waitsForSubject;

namespace {

using domain::Item;
using domain::ItemState;

// This is the largest int64, so a missing instant compares greater than any real one and needs no
// extra branch in the comparisons.
constexpr std::int64_t kUnknownTime = std::numeric_limits<std::int64_t>::max();

// An instant that does not parse sorts after every one that does, so the
// order stays total.
std::int64_t timeOrLast(std::string_view iso) {
  auto ms = parseInstant(iso);
  return ms ? *ms : kUnknownTime;
}


// Linear search; it is true when the id appears anywhere in the list.
bool listed(const std::vector<std::string>& ids, std::string_view id) {
  return std::ranges::find(ids, id) != ids.end();
}

// Everything the comparison reads, computed once per item rather than once
// per comparison.
struct SortKey {
  // This is not owned. It points at the caller's item, so the items must outlive any result built
  // from these keys.
  const Item* item = nullptr;
  bool pinned = false;
  // Saved indexes start at 0, so an item missing from the saved order falls after every listed
  // item. Two unlisted items tie here and fall through to the later keys.
  std::int64_t position = MAX_SAFE_INTEGER;
  // Only orderQueue sets this: 0 overdue, 1 urgent, 2 due later on today's local date, 3
  // everything else.
  int rank = 0;
  int priority = 0;
  // This is empty when the item has no deadline. Such items sort after every dated item in
  // lessByDueAgeId.
  std::optional<std::int64_t> due;
  std::int64_t created = 0;
};

class KeyMaker {
public:
  explicit KeyMaker(const PersonalOrder& personal) {
    // The sets hold string_views into `personal`, so a KeyMaker must not outlive the PersonalOrder
    // it was built from.
    for (const std::string& id : personal.pins) pins_.insert(id);
    // try_emplace keeps the first index for a repeated id. With an order of {a, b, a}, a gets 0
    // and b gets 1.
    for (std::size_t i = 0; i < personal.order.size(); ++i)
      positions_.try_emplace(personal.order[i], static_cast<std::int64_t>(i));
  }

  SortKey operator()(const Item* item) const {
    SortKey key;
    key.item = item;
    key.pinned = pins_.contains(item->id);
    if (auto it = positions_.find(item->id); it != positions_.end()) key.position = it->second;
    key.due = actualDueAt(*item);
    key.created = timeOrLast(item->createdAt);
    return key;
  }

private:
  std::unordered_set<std::string_view> pins_;
  std::unordered_map<std::string_view, std::int64_t> positions_;
};

// Deadline, age, then id in locale order (bytes settle what the locale calls
// equal, so no two distinct ids tie).
bool lessByDueAgeId(const SortKey& a, const SortKey& b, const Host& host) {
  // A dated item precedes an undated one. When both lack a date, the code goes straight to age.
  if (a.due.has_value() != b.due.has_value()) return a.due.has_value();
  // Both dates exist here, because their presence matched on the line above.
  if (a.due && *a.due != *b.due) return *a.due < *b.due;
  if (a.created != b.created) return a.created < b.created;
  // A nonzero collation result decides. A zero falls to the raw byte comparison below.
  int byLocale = host.collate("", a.item->id, b.item->id);
  if (byLocale != 0) return byLocale < 0;
  return a.item->id < b.item->id;
}

// `decided` is true only when pin status or saved position differs. A pinned item beats an
// unpinned one whatever its position. Otherwise the caller applies its own keys.
bool lessByPersonal(const SortKey& a, const SortKey& b, bool& decided) {
  decided = true;
  if (a.pinned != b.pinned) return a.pinned;
  if (a.position != b.position) return a.position < b.position;
  decided = false;
  return false;
}

}  // namespace

Timed<std::vector<const Item*>> orderQueue(std::span<const Item* const> items, std::int64_t now, Zone tz,
                                           const PersonalOrder& personal) {
  // Today's local date is computed once, up front. A zone failure here, or for any deadline below,
  // fails the whole ordering with no partial list.
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  KeyMaker makeKey(personal);
  std::vector<SortKey> keys;
  keys.reserve(items.size());
  for (const Item* item : items) {
    SortKey key = makeKey(item);
    // The enum value is compared directly, so the smaller integer sorts first.
    key.priority = static_cast<int>(domain::priorityOf(*item));  // high, normal, low
    // The check is strict: a deadline equal to `now` is not overdue. An overdue item gets rank 0
    // even when it is also urgent.
    if (key.due && *key.due < now) {
      key.rank = 0;
    } else if (item->urgent) {
      key.rank = 1;
    } else {
      key.rank = 3;
      // Two instants on one local date lie less than two days apart; only
      // those deadlines need the zone.
      if (key.due && *key.due - now < 2 * kDayMs) {
        auto dueDate = localDate(*key.due, tz);
        if (!dueDate) return std::unexpected(dueDate.error());
        if (*dueDate == *today) key.rank = 2;
      }
    }
    keys.push_back(key);
  }
  // Personal keys come before rank, so a pinned item with no deadline still precedes an overdue
  // unpinned item.
  std::ranges::sort(keys, [&](const SortKey& a, const SortKey& b) {
    bool decided = false;
    bool less = lessByPersonal(a, b, decided);
    if (decided) return less;
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.priority != b.priority) return a.priority < b.priority;
    return lessByDueAgeId(a, b, tz.host);
  });
  std::vector<const Item*> out;
  out.reserve(keys.size());
  // The output holds the same pointers as the input, reordered.
  for (const SortKey& key : keys) out.push_back(key.item);
  return out;
}

// The same order as orderQueue, but without rank or priority. It needs no zone, so it cannot fail.
std::vector<const Item*> sortManualQueue(std::span<const Item* const> items, const PersonalOrder& personal,
                                         const Host& host) {
  KeyMaker makeKey(personal);
  std::vector<SortKey> keys;
  keys.reserve(items.size());
  for (const Item* item : items) keys.push_back(makeKey(item));
  std::ranges::sort(keys, [&](const SortKey& a, const SortKey& b) {
    bool decided = false;
    bool less = lessByPersonal(a, b, decided);
    if (decided) return less;
    return lessByDueAgeId(a, b, host);
  });
  std::vector<const Item*> out;
  out.reserve(keys.size());
  for (const SortKey& key : keys) out.push_back(key.item);
  return out;
}

// The result holds pointers into `items`, so the span's storage must outlive the returned queue.
Timed<BuiltQueue> buildQueue(std::span<const Item> items, std::string_view meId, std::int64_t now, Zone tz) {
  BuiltQueue queue;
  std::vector<const Item*> awake;
  for (const Item& item : items) {
    bool ownedByMe = item.ownerId && *item.ownerId == meId;
    bool sentByMe = item.senderId == meId;
    bool mine = (ownedByMe && (item.state == ItemState::open || item.state == ItemState::snoozed)) ||
                (!item.ownerId && item.state == ItemState::open &&
                 item.eligibleOwnerIds.get() && listed(*item.eligibleOwnerIds, meId)) ||
                (sentByMe && waitsForSubject(item));
    // Mine and snoozed goes to the snoozed list. Every other mine item, whatever its state, is
    // ordered as awake.
    if (mine) (item.state == ItemState::snoozed ? queue.snoozed : awake).push_back(&item);
    // Sent items still waiting for a subject are left out here because the condition above already
    // counts them as mine.
    if (sentByMe && !ownedByMe && item.state != ItemState::done && !waitsForSubject(item)) {
      queue.sent.push_back(&item);
      if (isOverdue(item, now)) ++queue.sentOverdue;
    }
  }
  // A zone failure while ordering discards the whole queue built so far.
  auto ordered = orderQueue(awake, now, tz);
  if (!ordered) return std::unexpected(ordered.error());
  queue.items = std::move(*ordered);
  // The wake time falls back to creation time when no snooze end is set. An unparsable instant
  // wakes last.
  auto wakesAt = [](const Item* item) {
    return item->snoozedUntil ? timeOrLast(*item->snoozedUntil) : timeOrLast(item->createdAt);
  };
  // stable_sort keeps the input order for items that wake at the same instant.
  std::ranges::stable_sort(queue.snoozed, {}, wakesAt);
  return queue;
}

// It returns nullopt when nothing changes. That covers moving an item onto itself, either id
// missing from the section, and a move that leaves the order as it was.
std::optional<std::vector<std::string>> moveQueueItem(std::span<const std::string> sectionIds,
                                                      std::span<const std::string> savedOrder,
                                                      std::string_view movingId, std::string_view targetId,
                                                      bool after) {
  if (movingId == targetId) return std::nullopt;
  auto inSection = [&](std::string_view id) { return std::ranges::find(sectionIds, id) != sectionIds.end(); };
  if (!inSection(movingId) || !inSection(targetId)) return std::nullopt;

  std::vector<std::string> moved;
  moved.reserve(sectionIds.size());
  for (const std::string& id : sectionIds)
    if (id != movingId) moved.push_back(id);
  auto target = std::ranges::find(moved, targetId);
  // For example, moving c before b in [a, b, c] removes c to give [a, b] and inserts it before b
  // to give [a, c, b]. Moving a before b gives [a, b, c] again, so the next line returns nullopt.
  moved.insert(after ? target + 1 : target, std::string(movingId));
  if (std::ranges::equal(moved, sectionIds)) return std::nullopt;

  // Ids saved outside this section keep their saved order and go after the section's ids.
  std::unordered_set<std::string_view> inMoved(moved.begin(), moved.end());
  std::vector<std::string> result = moved;
  for (const std::string& id : savedOrder)
    if (!inMoved.contains(id)) result.push_back(id);
  return result;
}

}  // namespace veltrin
