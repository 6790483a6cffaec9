/*
 * Builds the archive screen for the visible company. In one mode it shows the account's hidden
 * items; in the other it shows unhidden items finished within the archive window. The chosen items
 * are sorted by most recent update and counted, then narrowed by the search query. Each match
 * becomes a row built from the caller's own item and tagged with a work category.
 */
#include "veltrin/queue_screen/archive.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "row_builder.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/filter.hpp"
#include "veltrin/queue_screen/arrange.hpp"

namespace veltrin {

namespace {

using domain::Item;
using namespace queue_screen_detail;

// An unparsable update time becomes the minimum, so in the newest-first sort below it lands last.
std::int64_t updatedOf(const Item& item) {
  auto ms = parseInstant(item.updatedAt);
  return ms ? *ms : std::numeric_limits<std::int64_t>::min();
}

bool finishedWithin(const Item& item, std::int64_t now) {
  if (item.state != domain::ItemState::done || !item.closedAt) return false;
  auto closed = parseInstant(*item.closedAt);
  // A close time in the future does not count. Both window bounds are inclusive, so an item closed
  // exactly ARCHIVE_WINDOW_MS ago still shows.
  return closed && *closed <= now && now - *closed <= ARCHIVE_WINDOW_MS;
}

}  // namespace

Timed<ArchiveScreen> archiveScreen(const store::State& visible, const ArchiveRequest& request, const Host& host) {
  ArchiveScreen screen;
  screen.timezone = zoneOf(visible);
  Zone tz{host, screen.timezone};
  const std::string company = store::companyOf(visible);
  std::vector<std::string> hiddenList = accountList(visible, "hiddenItemIds", store::accountOf(visible));
  std::unordered_set<std::string_view> hidden(hiddenList.begin(), hiddenList.end());

  std::vector<Item> chosen;
  for (const Item& item : *visible.items) {
    if (item.companyId != company) continue;
    bool isHidden = hidden.contains(item.id);
    // The ternary binds more loosely than &&. The hidden view takes every hidden item in any
    // state; the other view takes unhidden items that were done recently.
    if (request.hidden ? isHidden : !isHidden && finishedWithin(item, request.now)) chosen.push_back(item);
  }
  std::ranges::sort(chosen, [](const Item& a, const Item& b) {
    std::int64_t ua = updatedOf(a), ub = updatedOf(b);
    // Newest update first, with ascending id breaking ties so the order is total.
    return ua != ub ? ua > ub : a.id < b.id;
  });
  // The total is counted before the query filter, so it can exceed the number of rows.
  screen.total = static_cast<std::int64_t>(chosen.size());

  QueueFilters filters;
  filters.query = request.query;
  std::unordered_set<std::string_view> matching;
  // Only the query is set, so this pass narrows by search text alone. The matched ids are
  // string_views into `chosen`.
  for (const Item* item : filterPersonalQueue(chosen, filters, *visible.events, *visible.people, *visible.areas,
                                              request.now, host))
    matching.insert(item->id);

  QueuePreferences prefs = effectivePreferences(visible);
  RowBuilder rows(visible, std::unordered_set<std::string>(prefs.pins.begin(), prefs.pins.end()));
  // Rows point into the caller's state, not into this call's working copy.
  std::unordered_map<std::string_view, const Item*> original;
  // emplace keeps the first item when an id repeats.
  for (const Item& item : *visible.items) original.emplace(item.id, &item);
  for (const Item& copy : chosen) {
    if (!matching.contains(copy.id)) continue;
    // Every chosen id came from visible.items, so this lookup always finds an entry.
    const Item& item = *original.find(copy.id)->second;
    auto row = rows.describe(item, request.now, tz);
    // One row that fails to build fails the whole screen.
    if (!row) return std::unexpected(row.error());
    row->category = rowCategoryOf(workCategory(item, visible.meId, WorkMode::posts, request.now));
    screen.rows.push_back(std::move(*row));
  }
  return screen;
}

}  // namespace veltrin
