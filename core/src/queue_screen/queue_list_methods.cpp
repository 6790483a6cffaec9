// Changing methods answer with the store's revisions, as the store's own do,
// so the page tells its subscribers.
#include "queue_list_methods.hpp"

#include <algorithm>

#include "row_json.hpp"
#include "time/time_args.hpp"
#include "veltrin/args.hpp"
#include "veltrin/queue_screen/archive.hpp"
#include "veltrin/queue_screen/arrange.hpp"
#include "veltrin/queue_screen/bulk.hpp"
#include "veltrin/queue_screen/rows.hpp"

namespace veltrin {

namespace {

// Builds the three store counters every answer of a changing method carries. Each is cast to long
// long for the JSON object and read at call time, so calling it after a change reports the
// revisions that change produced.
json::Object revisions(const store::Store& s) {
  return json::Object{{"revision", static_cast<long long>(s.revision())},
                      {"draftsRevision", static_cast<long long>(s.draftsRevision())},
                      {"photoCacheEpoch", static_cast<long long>(s.photoCacheEpoch())}};
}

// The answer to a move that changed nothing: the current revisions, `moved` false, and `refused`
// holding the reason text, or null when no reason is given.
json::Object notMoved(const store::Store& s, std::optional<std::string> refused = std::nullopt) {
  json::Object out = revisions(s);
  out.set("moved", false);
  out.set("refused", refused ? json::Value(*refused) : json::Value());
  return out;
}

// Reads an array argument whose entries must all be strings. One non-string entry fails the whole
// read with a message naming the key; an empty array gives an empty list.
args::Got<std::vector<std::string>> idList(const json::Value& arg, std::string_view key) {
  auto list = args::array(arg, key);
  if (!list) return std::unexpected(list.error());
  std::vector<std::string> ids;
  for (const json::Value& entry : **list) {
    const std::string* id = entry.asString();
    if (!id) return std::unexpected("Argument `" + std::string(key) + "` must be a list of ids.");
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace

// One drop or "Move up"/"Move down" in My queue, always on the whole list:
// a move is never made from a filtered view.
MethodResult moveMethod(Core& core, const json::Value& arg) {
  // The arguments are read in order and the first failure is returned as it stands, so a call
  // missing both `movingId` and `now` reports only `movingId`.
  auto movingRead = args::string(arg, "movingId");
  if (!movingRead) return std::unexpected(movingRead.error());
  auto targetRead = args::string(arg, "targetId");
  if (!targetRead) return std::unexpected(targetRead.error());
  auto afterRead = args::boolean(arg, "after");
  if (!afterRead) return std::unexpected(afterRead.error());
  auto nowRead = args::instant(arg, "now");
  if (!nowRead) return std::unexpected(nowRead.error());
  const std::string& movingId = *movingRead;
  std::int64_t now = *nowRead;
  const store::State& visible = core.store.visible();
  // While a failed order change is waiting, every move is answered as not moved, with no refusal
  // reason.
  if (failedOrderWaits(visible)) return notMoved(core.store);

  // Only `now` is set and the other request fields keep their defaults, so the rows come from the
  // whole list, not the page's current filters.
  QueueScreenRequest wholeQueue;
  wholeQueue.now = now;
  auto screen = queueScreen(visible, wholeQueue, core.host);
  if (!screen) return std::unexpected(screen.error());
  // The moving row is found by item id. A row in no section cannot move: rows for replies awaiting
  // you are built with section none, so dropping one gives not moved.
  auto moving = std::ranges::find(screen->rows, movingId, [](const QueueRow& row) { return row.item->id; });
  if (moving == screen->rows.end() || moving->section == RowSection::none) return notMoved(core.store);
  // Only ids from the moving row's own section are collected, in screen order, so a pinned item is
  // reordered among pinned items only.
  std::vector<std::string> section;
  for (const QueueRow& row : screen->rows)
    if (row.section == moving->section) section.push_back(row.item->id);

  // The result has three outcomes. An error is a refusal whose text goes back in `refused`; an
  // empty value means no new order, answered as not moved; a value is the order to save.
  auto order = buildManualOrder(section, effectivePreferences(visible).order, {movingId, *targetRead, *afterRead});
  if (!order) return notMoved(core.store, order.error());
  if (!*order) return notMoved(core.store);
  // Saving before `revisions` is read means the answer carries the revisions after the save.
  saveManualOrder(core.store, std::move(**order), movingId, now);
  json::Object out = revisions(core.store);
  out.set("moved", true);
  out.set("refused", json::Value());
  return out;
}

// The id is checked against the visible items before anything is saved, so an unknown id changes
// nothing and returns an error. On success the answer is the store's revisions after the pin is
// set.
MethodResult setPinMethod(Core& core, const json::Value& arg) {
  auto itemRead = args::string(arg, "itemId");
  if (!itemRead) return std::unexpected(itemRead.error());
  auto pinnedRead = args::boolean(arg, "pinned");
  if (!pinnedRead) return std::unexpected(pinnedRead.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  const std::string& itemId = *itemRead;
  const auto& items = *core.store.visible().items;
  if (std::ranges::find(items, itemId, &domain::Item::id) == items.end())
    return std::unexpected(std::string("That item is not in this workspace."));
  setPinned(core.store, itemId, *pinnedRead, *now);
  return revisions(core.store);
}

// "Retry order" / "Try again" and "Discard order change" / "Discard change"
// on a refused pin or order change.
MethodResult retryPreferenceMethod(Core& core, const json::Value& arg) {
  auto opId = args::string(arg, "opId");
  if (!opId) return std::unexpected(opId.error());
  // A false result from the store means no waiting change has this op id. It is reported as an
  // error, and the store is left as it was.
  if (!retryPreference(core.store, *opId)) return std::unexpected(std::string("That change is no longer waiting."));
  return revisions(core.store);
}

// Mirrors the retry method. The store's false result means the op id has no waiting change, and
// that becomes the same error.
MethodResult discardPreferenceMethod(Core& core, const json::Value& arg) {
  auto opId = args::string(arg, "opId");
  if (!opId) return std::unexpected(opId.error());
  if (!discardPreference(core.store, *opId)) return std::unexpected(std::string("That change is no longer waiting."));
  return revisions(core.store);
}

// Only reads the store. It answers with what the selected ids allow together, the people the
// selection can be given to, and the bulk outcome limit as a number.
MethodResult bulkChoicesMethod(Core& core, const json::Value& arg) {
  auto ids = idList(arg, "ids");
  if (!ids) return std::unexpected(ids.error());
  BulkChoices choices = bulkChoices(core.store.visible(), *ids, core.host);
  json::Array give;
  for (const GiveCandidate& c : choices.give) give.push_back(json::Object{{"id", c.id}, {"name", c.name}});
  return json::Object{{"canClaim", choices.canClaim},
                      {"canDone", choices.canDone},
                      {"give", std::move(give)},
                      {"outcomeLimit", static_cast<long long>(BULK_OUTCOME_LIMIT)}};
}

MethodResult archiveMethod(Core& core, const json::Value& arg) {
  ArchiveRequest request;
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  request.now = *now;
  // `hidden` is read only when present and not null. Otherwise the request keeps its default, so a
  // JSON null and a missing key mean the same.
  if (const json::Value* hidden = arg.get("hidden"); hidden && !hidden->isNull()) {
    auto read = args::boolean(arg, "hidden");
    if (!read) return std::unexpected(read.error());
    request.hidden = *read;
  }
  auto query = args::optionalString(arg, "query");
  if (!query) return std::unexpected(query.error());
  // A missing query becomes the empty string.
  request.query = query->value_or("");
  auto screen = archiveScreen(core.store.visible(), request, core.host);
  if (!screen) return std::unexpected(screen.error());
  json::Array rows;
  for (const QueueRow& row : screen->rows) rows.push_back(rowJson(row));
  return json::Object{{"rows", std::move(rows)}, {"total", screen->total}, {"timezone", screen->timezone}};
}

}  // namespace veltrin
