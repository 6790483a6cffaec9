/*
 * Builds the queue screen for one request. The visible state's items are narrowed to the company's
 * items that are not hidden on this device, and put in screen order: in queue mode, replies
 * awaiting you come first, then the manual queue split into pinned and unpinned sections; in posts
 * mode, the person's active posts with pinned ones first. Every entry that passes the filters is
 * counted under its tab, and only rows of the requested tab are described through RowBuilder.
 * Queue mode adds recently finished sent work and the sent work still with others. Finally, every
 * item pointer is moved from the working copy back onto the caller's state.
 */
#include "veltrin/queue_screen/rows.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "veltrin/domain/text.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/authored.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/queue/queue_order.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/queue_screen/arrange.hpp"
#include "row_builder.hpp"

namespace veltrin {

namespace {

using domain::Item;
using domain::ItemState;
using namespace queue_screen_detail;

std::int64_t msOr(std::string_view iso, std::int64_t fallback) {
  auto ms = parseInstant(iso);
  return ms ? *ms : fallback;
}

// Trims only spaces, tabs, newlines and carriage returns.
std::string_view trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Who finished a done item: the actor of its last close, else its owner;
// nobody when the sender withdrew it.
std::optional<std::string> finisherOf(const Item& item, std::span<const domain::ItemEvent> events) {
  std::optional<std::string> actor;
  // Closes are scanned in event order, and a later close replaces an earlier actor. A close
  // without an actor clears it, so the owner is used. The first withdrawn close found ends the
  // scan with nobody, whatever other closes exist.
  for (const domain::ItemEvent& e : events) {
    if (e.itemId != item.id || e.kind != domain::EventKind::closed) continue;
    const json::Value* withdrawn = e.data.find("withdrawn");
    if (withdrawn && withdrawn->asBool().value_or(false)) return std::nullopt;
    actor = e.actorId ? std::optional<std::string>(*e.actorId) : std::nullopt;
  }
  if (actor) return actor;
  if (item.ownerId) return *item.ownerId;
  return std::nullopt;
}

}  // namespace

// The title ends at the first line break, or at the first `.`, `!` or `?` followed by a space or
// the end. For "Call back. Then email." the title is "Call back." and the preview "Then email.".
// In "3.5 kg" the period is not a stop. Text with no stop becomes all title and an empty preview.
TitleAndPreview splitTitle(std::string_view text) {
  text = trimmed(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') return {std::string(trimmed(text.substr(0, i))), std::string(trimmed(text.substr(i)))};
    bool stop = c == '.' || c == '!' || c == '?';
    if (stop && (i + 1 == text.size() || text[i + 1] == ' '))
      return {std::string(text.substr(0, i + 1)), std::string(trimmed(text.substr(i + 1)))};
  }
  return {std::string(text), {}};
}

// A done item is `completed`, with its close time or 0. An item with no due time gets the default
// label. `days` counts local dates from the due day to today. Due yesterday and now past gives
// `overdue` with days 1; past due earlier today gives `overdue_today`. Not yet due gives `today`
// on the same local date, else `upcoming`, both with days 0.
Timed<DueLabel> dueLabel(const Item& item, std::int64_t now, Zone tz) {
  if (item.state == ItemState::done)
    return DueLabel{DueKind::completed, 0, item.closedAt ? msOr(*item.closedAt, 0) : 0};
  auto due = actualDueAt(item);
  if (!due) return DueLabel{};
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  auto dueDay = localDate(*due, tz);
  if (!dueDay) return std::unexpected(dueDay.error());
  std::int64_t days = daysFromCivil(*today) - daysFromCivil(*dueDay);
  if (*due < now) {
    if (days <= 0) return DueLabel{DueKind::overdue_today, 0, *due};
    return DueLabel{DueKind::overdue, days, *due};
  }
  return DueLabel{days == 0 ? DueKind::today : DueKind::upcoming, 0, *due};
}

Timed<WrittenLabel> writtenLabel(std::int64_t at, std::int64_t now, Zone tz) {
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  auto day = localDate(at, tz);
  if (!day) return std::unexpected(day.error());
  std::int64_t ago = daysFromCivil(*today) - daysFromCivil(*day);
  // Zero or negative days ago, that is a time later today or in the future, reads as today. One
  // day is yesterday, two to six days is a weekday, and older is a date.
  WrittenKind kind = ago <= 0 ? WrittenKind::today
                     : ago == 1 ? WrittenKind::yesterday
                     : ago <= 6 ? WrittenKind::weekday
                                : WrittenKind::date;
  return WrittenLabel{kind, at};
}

// The index in `ROW_CATEGORIES` is the enum value, so the name table and the enum must stay in the
// same order.
std::optional<RowCategory> rowCategoryFromName(std::string_view name) {
  for (std::size_t i = 0; i < ROW_CATEGORIES.size(); ++i)
    if (ROW_CATEGORIES[i] == name) return static_cast<RowCategory>(i);
  return std::nullopt;
}

Timed<QueueScreen> queueScreen(const store::State& visible, const QueueScreenRequest& request, const Host& host) {
  QueueScreen screen;
  screen.timezone = zoneOf(visible);
  Zone tz{host, screen.timezone};
  const std::string& me = visible.meId;
  const std::string account = store::accountOf(visible);
  const std::string company = store::companyOf(visible);
  const auto& events = *visible.events;

  // Only the company's items, minus the ones hidden on this device.
  std::vector<std::string> hiddenList = accountList(visible, "hiddenItemIds", account);
  std::unordered_set<std::string_view> hidden(hiddenList.begin(), hiddenList.end());
  // A working copy: the rules below read spans of items.
  std::vector<Item> items;
  for (const Item& item : *visible.items)
    if (item.companyId == company && !hidden.contains(item.id)) items.push_back(item);

  QueuePreferences prefs = effectivePreferences(visible);
  // The builder takes the effective pins, which also decide the sections and the posts'
  // pinned-first order.
  RowBuilder rows(visible, std::unordered_set<std::string>(prefs.pins.begin(), prefs.pins.end()));

  AuthoredSource authored{me, items, events, *visible.people};
  AuthoredPosts posts = authoredPosts(authored, request.now, host);

  // The rows in screen order, each with what makes it special.
  struct Entry {
    const Item* item;
    const AwaitingReply* awaiting = nullptr;
    RowSection section = RowSection::none;
  };
  std::vector<Entry> ordered;
  std::vector<AwaitingReply> awaiting;
  if (request.mode == WorkMode::queue) {
    auto built = buildQueue(items, me, request.now, tz);
    if (!built) return std::unexpected(built.error());
    PersonalOrder personal{prefs.pins, prefs.order};
    std::vector<const Item*> work = sortManualQueue(built->items, personal, host);
    std::unordered_set<std::string_view> inQueue;
    for (const Item* item : work) inQueue.insert(item->id);
    awaiting = repliesAwaitingYou(authored, posts.active);
    // A reply awaiting you on an item already in the queue is dropped, so each item appears once.
    std::erase_if(awaiting, [&](const AwaitingReply& a) { return inQueue.contains(a.item->id); });
    // Awaiting-reply rows go first with section none, which is why a move refuses them.
    for (const AwaitingReply& a : awaiting) ordered.push_back({a.item, &a});
    for (const Item* item : work)
      ordered.push_back({item, nullptr, rows.pinned(item->id) ? RowSection::pinned : RowSection::unpinned});
    screen.snoozed = std::move(built->snoozed);
    screen.orderBlocked = failedOrderWaits(visible);
    screen.orderError = failedOrder(visible);
    screen.pinErrors = failedPins(visible);
  } else {
    std::vector<const Item*> sent = posts.active;
    // Stable, so pinned and unpinned posts each keep the order `authoredPosts` gave them.
    std::ranges::stable_partition(sent, [&](const Item* item) { return rows.pinned(item->id); });
    for (const Item* item : sent) ordered.push_back({item});
  }
  // The total is taken before filtering and the category tab.
  screen.total = static_cast<std::int64_t>(ordered.size());

  // The subjects the panel offers: those holding items of the list.
  std::unordered_set<std::string_view> subjectIds;
  // Only subjects that still resolve among the visible areas are offered. They are sorted by the
  // host's collation of their paths, with ties broken by id.
  for (const Entry& entry : ordered)
    if (entry.item->areaId && domain::findArea(*visible.areas, *entry.item->areaId)) subjectIds.insert(*entry.item->areaId);
  for (std::string_view id : subjectIds) screen.subjects.push_back({std::string(id), domain::pathOf(*visible.areas, id)});
  std::ranges::sort(screen.subjects, [&](const SubjectOption& a, const SubjectOption& b) {
    int byLocale = host.collate("", a.path, b.path);
    return byLocale != 0 ? byLocale < 0 : a.id < b.id;
  });

  // The filters and the search, by the queue's own filter rule.
  QueueFilters filters;
  filters.query = request.query;
  filters.status = request.status;
  filters.subject = request.subject;
  if (!trimmed(request.owner).empty()) filters.owner = request.owner;
  // Status, subject and owner count as active filters. A category or a search only sets
  // `filtering`.
  screen.activeFilters = (request.status != QueueStatus::all ? 1 : 0) + (request.subject ? 1 : 0) + (filters.owner ? 1 : 0);
  screen.filtering = screen.activeFilters > 0 || request.category || !trimmed(request.query).empty();
  std::unordered_set<std::string_view> matching;
  for (const Item* item :
       filterPersonalQueue(items, filters, events, *visible.people, *visible.areas, request.now, host))
    matching.insert(item->id);

  for (const Entry& entry : ordered) {
    const Item& item = *entry.item;
    if (!matching.contains(item.id)) continue;
    RowCategory category =
        entry.awaiting ? RowCategory::reply : rowCategoryOf(workCategory(item, me, request.mode, request.now));
    // Counting happens before the category check, so every tab shows its count whatever tab is
    // open. `countsOnly` stops here, before any row is described.
    screen.counts[0] += 1;
    screen.counts[1 + static_cast<std::size_t>(category)] += 1;
    if (request.countsOnly || (request.category && *request.category != category)) continue;

    auto row = rows.describe(item, request.now, tz);
    if (!row) return std::unexpected(row.error());
    row->category = category;
    row->section = entry.section;
    if (entry.awaiting) {
      row->awaitingReply = true;
      const domain::Person* author = rows.person(entry.awaiting->authorId);
      row->replyAuthorName = author ? author->name : std::string();
      row->replyIsQuestion = entry.awaiting->question;
      // Closing is offered only on awaiting replies that are not questions, and never on
      // decisions.
      row->closeIt = !row->replyIsQuestion && item.type != domain::ItemType::decision;
    }
    screen.rows.push_back(std::move(*row));
  }

  if (request.mode == WorkMode::queue && !request.countsOnly) {
    // Sent work someone else finished within the last day, newest first.
    for (const Item& item : items) {
      if (item.senderId != me || item.state != ItemState::done || !item.closedAt) continue;
      auto closed = parseInstant(*item.closedAt);
      // Only closes within the window that are not later than `now` are kept.
      if (!closed || *closed > request.now || request.now - *closed >= FOR_YOU_WINDOW_MS) continue;
      auto finisher = finisherOf(item, events);
      if (!finisher || *finisher == me) continue;
      FinishedForYou done{&item, splitTitle(item.body).title, std::nullopt, *closed};
      if (const domain::Person* p = rows.person(*finisher)) done.finisherName = p->name;
      screen.forYou.push_back(std::move(done));
    }
    // Newest first, with ties broken by id, then cut to `FOR_YOU_LIMIT`.
    std::ranges::sort(screen.forYou, [](const FinishedForYou& a, const FinishedForYou& b) {
      return a.closedAt != b.closedAt ? a.closedAt > b.closedAt : a.item->id < b.item->id;
    });
    if (screen.forYou.size() > FOR_YOU_LIMIT) screen.forYou.resize(FOR_YOU_LIMIT);

    // The rest of the open work the person sent, with someone else.
    std::unordered_set<std::string_view> listed;
    for (const Entry& entry : ordered) listed.insert(entry.item->id);
    for (const Item* item : posts.active) {
      // Sent work is skipped when already listed above or owned by the viewer.
      if (listed.contains(item->id) || (item->ownerId && *item->ownerId == me)) continue;
      ++screen.waiting.count;
      if (isOverdue(*item, request.now)) ++screen.waiting.late;
      // The count and the late count cover every such item, while only the first
      // `WAITING_ON_OTHERS_LIMIT` get rows.
      if (screen.waiting.rows.size() >= WAITING_ON_OTHERS_LIMIT) continue;
      auto row = rows.describe(*item, request.now, tz);
      if (!row) return std::unexpected(row.error());
      row->category = rowCategoryOf(workCategory(*item, me, WorkMode::posts, request.now));
      row->waitingOnOthers = true;
      screen.waiting.rows.push_back(std::move(*row));
    }
  }

  // The rows point into the caller's state, not into this call's working copy.
  std::unordered_map<std::string_view, const Item*> original;
  for (const Item& item : *visible.items) original.emplace(item.id, &item);
  // Every working item is a copy of one of them, so each id is found.
  for (QueueRow& row : screen.rows) row.item = original.find(row.item->id)->second;
  for (QueueRow& row : screen.waiting.rows) row.item = original.find(row.item->id)->second;
  for (FinishedForYou& done : screen.forYou) done.item = original.find(done.item->id)->second;
  for (const Item*& item : screen.snoozed) item = original.find(item->id)->second;
  return screen;
}

}  // namespace veltrin
