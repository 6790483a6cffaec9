#include "veltrin/queue_screen/rows.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "veltrin/domain/text.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/authored.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/queue/queue_order.hpp"

namespace veltrin {

namespace {

using domain::Item;
using domain::ItemState;

std::int64_t msOr(std::string_view iso, std::int64_t fallback) {
  auto ms = parseInstant(iso);
  return ms ? *ms : fallback;
}

std::string_view trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The account's list in a per-account map field ("company:person" → ids).
std::vector<std::string> accountList(const store::State& state, std::string_view field, const std::string& account) {
  std::vector<std::string> out;
  const json::Value* map = state.fields.get(field);
  if (!map) return out;
  const json::Value* list = map->get(account);
  if (!list) return out;
  if (const json::Array* entries = list->asArray())
    for (const json::Value& entry : *entries)
      if (const std::string* id = entry.asString()) out.push_back(*id);
  return out;
}

std::string zoneOf(const store::State& state) {
  if (const json::Value* settings = state.fields.get("settings"))
    if (const json::Value* tz = settings->get("timezone"))
      if (const std::string* name = tz->asString(); name && !name->empty()) return *name;
  return state.timezone;
}

RowCategory fromWork(WorkCategory category) {
  switch (category) {
    case WorkCategory::decide: return RowCategory::decide;
    case WorkCategory::answer: return RowCategory::answer;
    case WorkCategory::claim: return RowCategory::claim;
    case WorkCategory::fyi: return RowCategory::fyi;
    case WorkCategory::do_: break;
  }
  return RowCategory::do_;
}

bool openOrSnoozed(const Item& item) { return item.state == ItemState::open || item.state == ItemState::snoozed; }

}  // namespace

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
  WrittenKind kind = ago <= 0 ? WrittenKind::today
                     : ago == 1 ? WrittenKind::yesterday
                     : ago <= 6 ? WrittenKind::weekday
                                : WrittenKind::date;
  return WrittenLabel{kind, at};
}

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
  const auto& people = *visible.people;
  const auto& areas = *visible.areas;
  const auto& events = *visible.events;

  // Only the company's items, minus the ones hidden on this device.
  std::vector<std::string> hiddenList = accountList(visible, "hiddenItemIds", account);
  std::unordered_set<std::string_view> hidden(hiddenList.begin(), hiddenList.end());
  // A working copy: the rules below read spans of items.
  std::vector<Item> items;
  for (const Item& item : *visible.items)
    if (item.companyId == company && !hidden.contains(item.id)) items.push_back(item);

  std::unordered_map<std::string_view, const domain::Person*> personById;
  for (const auto& p : people) personById.emplace(p.id, &p);
  std::unordered_map<std::string_view, const domain::Area*> areaById;
  for (const auto& a : areas) areaById.emplace(a.id, &a);
  std::unordered_map<std::string_view, std::int64_t> replyCount;
  for (const auto& e : events)
    if (e.kind == domain::EventKind::reply) ++replyCount[e.itemId];

  std::vector<std::string> pins = accountList(visible, "personalPins", account);
  std::unordered_set<std::string_view> pinned(pins.begin(), pins.end());

  AuthoredSource authored{me, items, events, people};
  AuthoredPosts posts = authoredPosts(authored, request.now, host);

  // The rows in screen order, each with what makes it special.
  struct Entry {
    const Item* item;
    const AwaitingReply* awaiting = nullptr;
  };
  std::vector<Entry> ordered;
  std::vector<AwaitingReply> awaiting;
  if (request.mode == WorkMode::queue) {
    auto built = buildQueue(items, me, request.now, tz);
    if (!built) return std::unexpected(built.error());
    PersonalOrder personal{pins, accountList(visible, "personalOrder", account)};
    std::vector<const Item*> work = sortManualQueue(built->items, personal, host);
    std::unordered_set<std::string_view> inQueue;
    for (const Item* item : work) inQueue.insert(item->id);
    awaiting = repliesAwaitingYou(authored, posts.active);
    std::erase_if(awaiting, [&](const AwaitingReply& a) { return inQueue.contains(a.item->id); });
    for (const AwaitingReply& a : awaiting) ordered.push_back({a.item, &a});
    for (const Item* item : work) ordered.push_back({item});
    screen.snoozed = std::move(built->snoozed);
  } else {
    std::vector<const Item*> sent = posts.active;
    std::ranges::stable_partition(sent, [&](const Item* item) { return pinned.contains(item->id); });
    for (const Item* item : sent) ordered.push_back({item});
  }
  screen.total = static_cast<std::int64_t>(ordered.size());

  // The search, by the queue's own filter rule.
  QueueFilters filters;
  filters.query = request.query;
  std::unordered_set<std::string_view> matching;
  for (const Item* item : filterPersonalQueue(items, filters, events, people, areas, request.now, host))
    matching.insert(item->id);

  for (const Entry& entry : ordered) {
    const Item& item = *entry.item;
    if (!matching.contains(item.id)) continue;
    QueueRow row;
    row.item = &item;
    row.awaitingReply = entry.awaiting != nullptr;
    row.category = row.awaitingReply ? RowCategory::reply : fromWork(workCategory(item, me, request.mode, request.now));
    screen.counts[0] += 1;
    screen.counts[1 + static_cast<std::size_t>(row.category)] += 1;
    if (request.category && *request.category != row.category) continue;

    if (entry.awaiting) {
      auto author = personById.find(entry.awaiting->authorId);
      row.replyAuthorName = author != personById.end() ? author->second->name : std::string();
      row.replyIsQuestion = entry.awaiting->question;
      row.closeIt = !row.replyIsQuestion && item.type != domain::ItemType::decision;
    }
    row.text = splitTitle(item.body);
    if (auto s = personById.find(item.senderId); s != personById.end()) row.senderName = s->second->name;
    if (item.ownerId)
      if (auto o = personById.find(*item.ownerId); o != personById.end()) row.ownerName = o->second->name;
    if (item.state == ItemState::needs_routing || item.state == ItemState::clarifying || !item.areaId) {
      row.subject = item.state == ItemState::needs_routing || item.state == ItemState::clarifying
                        ? SubjectKind::needs_subject
                        : SubjectKind::none;
    } else if (auto a = areaById.find(*item.areaId); a != areaById.end()) {
      row.subject = SubjectKind::named;
      row.subjectName = a->second->name;
    } else {
      row.subject = SubjectKind::restricted;
    }
    if (item.state == ItemState::done) row.status = StatusKind::completed;
    else if (item.state == ItemState::needs_routing || item.state == ItemState::clarifying) row.status = StatusKind::needs_subject;
    else if (item.state == ItemState::scheduled) row.status = StatusKind::scheduled;
    else if (!item.ownerId) row.status = StatusKind::awaiting_owner;
    else if (*item.ownerId == me) row.status = StatusKind::with_you;
    else row.status = row.ownerName ? StatusKind::with_owner : StatusKind::with_unknown;
    if (item.state == ItemState::snoozed && item.snoozedUntil) row.snoozedUntil = msOr(*item.snoozedUntil, 0);
    if (auto r = replyCount.find(item.id); r != replyCount.end()) row.replies = r->second;
    row.pinned = pinned.contains(item.id);
    auto due = dueLabel(item, request.now, tz);
    if (!due) return std::unexpected(due.error());
    row.due = *due;
    auto written = writtenLabel(msOr(item.createdAt, request.now), request.now, tz);
    if (!written) return std::unexpected(written.error());
    row.written = *written;

    bool mine = item.ownerId && *item.ownerId == me;
    bool askedQuestion = item.senderId == me && item.type == domain::ItemType::question;
    row.canFinish = openOrSnoozed(item) && (mine || askedQuestion) && item.type != domain::ItemType::decision;
    row.canSendBack = mine && openOrSnoozed(item);
    row.canSnooze = mine && item.state == ItemState::open && !item.hasSnoozed;
    screen.rows.push_back(std::move(row));
  }

  // The rows point into the caller's state, not into this call's working copy.
  std::unordered_map<std::string_view, const Item*> original;
  for (const Item& item : *visible.items) original.emplace(item.id, &item);
  // Every working item is a copy of one of them, so each id is found.
  for (QueueRow& row : screen.rows) row.item = original.find(row.item->id)->second;
  for (const Item*& item : screen.snoozed) item = original.find(item->id)->second;
  return screen;
}

}  // namespace veltrin
