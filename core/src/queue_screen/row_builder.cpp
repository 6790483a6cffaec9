/*
 * Turns one workspace item into a queue-screen row. RowBuilder indexes people, areas and reply
 * events from one visible state once, at construction. `describe` then fills a row from those
 * indexes, the item's own fields, the pin set and the store's pin-waiting state. The free helpers
 * alongside it compute the status kind, read per-account id lists, map work categories to tabs and
 * choose the zone name. The indexes are keyed by string_views into the state, so the state must
 * stay alive and unchanged while the builder is used.
 */
#include "row_builder.hpp"

#include <limits>

#include "veltrin/instant.hpp"
#include "veltrin/domain/waiting.hpp"
#include "veltrin/queue_screen/arrange.hpp"

namespace veltrin::queue_screen_detail {

using domain::waitsForSubject;

namespace {

using domain::Item;
using domain::ItemState;

// An instant that does not parse gives the fallback, never an error.
std::int64_t msOr(std::string_view iso, std::int64_t fallback) {
  auto ms = parseInstant(iso);
  return ms ? *ms : fallback;
}

bool openOrSnoozed(const Item& item) { return item.state == ItemState::open || item.state == ItemState::snoozed; }


}  // namespace

}  // namespace veltrin::queue_screen_detail

namespace veltrin {

// The state checks run first, so a done item owned by the viewer is `completed`, not `with_you`.
// An owner the caller could not name gives `with_unknown`.
StatusKind statusKindOf(const domain::Item& item, std::string_view personId, bool ownerKnown) {
  using domain::ItemState;
  if (item.state == ItemState::done) return StatusKind::completed;
  if (item.state == ItemState::needs_routing || item.state == ItemState::clarifying) return StatusKind::needs_subject;
  if (item.state == ItemState::scheduled) return StatusKind::scheduled;
  if (!item.ownerId) return StatusKind::awaiting_owner;
  if (*item.ownerId == personId) return StatusKind::with_you;
  return ownerKnown ? StatusKind::with_owner : StatusKind::with_unknown;
}

}  // namespace veltrin

namespace veltrin::queue_screen_detail {

// Gives an empty list when the field is missing, the account has no entry, or the entry is not an
// array. Entries that are not strings are skipped.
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

RowCategory rowCategoryOf(WorkCategory category) {
  switch (category) {
    case WorkCategory::decide: return RowCategory::decide;
    case WorkCategory::answer: return RowCategory::answer;
    case WorkCategory::claim: return RowCategory::claim;
    case WorkCategory::fyi: return RowCategory::fyi;
    // `do_` breaks out, and the return below also covers any value the switch does not name.
    case WorkCategory::do_: break;
  }
  return RowCategory::do_;
}

std::string zoneOf(const store::State& state) {
  if (const json::Value* settings = state.fields.get("settings"))
    if (const json::Value* tz = settings->get("timezone"))
      if (const std::string* name = tz->asString(); name && !name->empty()) return *name;
  return state.timezone;
}

RowBuilder::RowBuilder(const store::State& visible, std::unordered_set<std::string> pinned)
    : state_(visible), pinned_(std::move(pinned)) {
  // Keys and values point into the state's own vectors. Holding them is valid only while the state
  // outlives the builder, as the header requires.
  for (const auto& p : *visible.people) people_.emplace(p.id, &p);
  for (const auto& a : *visible.areas) areas_.emplace(a.id, &a);
  for (const auto& e : *visible.events) {
    if (e.kind != domain::EventKind::reply) continue;
    // Every reply counts toward the item's total. Only replies with an actor other than the viewer
    // are timed as others' replies, and an unparseable time is stored as 0.
    ++replies_[e.itemId];
    if (e.actorId && *e.actorId != visible.meId) othersReplies_[e.itemId].push_back(msOr(e.createdAt, 0));
  }
  // Null when the state has no `conversationSeen` field; `describe` then treats every reply by
  // others as new.
  seen_ = visible.fields.get("conversationSeen");
}

const domain::Person* RowBuilder::person(std::string_view id) const {
  auto found = people_.find(id);
  return found == people_.end() ? nullptr : found->second;
}

Timed<QueueRow> RowBuilder::describe(const Item& item, std::int64_t now, Zone tz) const {
  const std::string& me = state_.meId;
  QueueRow row;
  row.item = &item;
  row.text = splitTitle(item.body);
  if (const domain::Person* sender = person(item.senderId)) row.senderName = sender->name;
  row.sentByMe = item.senderId == me;
  if (item.ownerId)
    if (const domain::Person* owner = person(*item.ownerId)) row.ownerName = owner->name;
  // Waiting for a subject takes precedence over an area id. An area id not found among the visible
  // areas reads as `restricted`.
  if (waitsForSubject(item)) {
    row.subject = SubjectKind::needs_subject;
  } else if (!item.areaId) {
    row.subject = SubjectKind::none;
  } else if (auto a = areas_.find(*item.areaId); a != areas_.end()) {
    row.subject = SubjectKind::named;
    row.subjectName = a->second->name;
  } else {
    row.subject = SubjectKind::restricted;
  }
  row.status = statusKindOf(item, me, row.ownerName.has_value());
  if (item.state == ItemState::snoozed && item.snoozedUntil) row.snoozedUntil = msOr(*item.snoozedUntil, 0);
  if (auto r = replies_.find(item.id); r != replies_.end()) row.replies = r->second;
  if (auto others = othersReplies_.find(item.id); others != othersReplies_.end()) {
    // With no seen mark, the time stays at the minimum, so every reply by others is new. With a
    // mark at 1000 and replies at 900 and 1200, `newReplies` is 1.
    std::int64_t seenAt = std::numeric_limits<std::int64_t>::min();
    if (const json::Value* mark = seen_ ? seen_->get(store::itemKey(item.companyId, me, item.id)) : nullptr)
      if (const std::string* at = mark->asString()) seenAt = msOr(*at, seenAt);
    for (std::int64_t at : others->second) row.newReplies += at > seenAt ? 1 : 0;
  }
  row.pinned = pinned(item.id);
  row.pinWaiting = pinWaits(state_, item.id);
  // The due and written labels depend on the zone. Their errors are returned in place of the row.
  auto due = dueLabel(item, now, tz);
  if (!due) return std::unexpected(due.error());
  row.due = *due;
  // An unparseable creation time falls back to `now`, so the row reads as written today.
  auto written = writtenLabel(msOr(item.createdAt, now), now, tz);
  if (!written) return std::unexpected(written.error());
  row.written = *written;

  bool mine = item.ownerId && *item.ownerId == me;
  bool askedQuestion = item.senderId == me && item.type == domain::ItemType::question;
  // Finishing needs an open or snoozed item that is the viewer's, or a question the viewer asked.
  // Decisions can never be finished from the row.
  row.canFinish = openOrSnoozed(item) && (mine || askedQuestion) && item.type != domain::ItemType::decision;
  row.canSendBack = mine && openOrSnoozed(item);
  row.canSnooze = mine && item.state == ItemState::open && !item.hasSnoozed;
  return row;
}

}  // namespace veltrin::queue_screen_detail
