// The queue screen's rows at the core boundary. The rows are built from the
// store this core keeps, so only what the screen draws crosses back.
#include <algorithm>
#include <string>

#include "time/time_args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/queue_screen/rows.hpp"
#include "veltrin/queue_screen/snooze.hpp"
#include "queue_list_methods.hpp"
#include "row_json.hpp"

namespace veltrin {

namespace {

// The wire form of a refused pin or order change, used for both `pinErrors` and `orderError`.
json::Value failureJson(const FailedPreference& failed) {
  return json::Object{{"opId", failed.opId}, {"itemId", failed.itemId}, {"message", failed.message}};
}

// Reads every argument up front and returns the first failure. `mode` must be `queue` or `posts`.
// A missing `category`, or one equal to `all`, means no category filter, and any other unknown
// name is an error. A missing `status` keeps the request's default.
MethodResult rowsMethod(Core& core, const json::Value& arg) {
  QueueScreenRequest request;
  auto mode = args::string(arg, "mode");
  if (!mode) return std::unexpected(mode.error());
  if (*mode == "queue") request.mode = WorkMode::queue;
  else if (*mode == "posts") request.mode = WorkMode::posts;
  else return std::unexpected("Unknown queue mode: " + *mode);
  auto category = args::optionalString(arg, "category");
  if (!category) return std::unexpected(category.error());
  if (*category && **category != "all") {
    request.category = rowCategoryFromName(**category);
    if (!request.category) return std::unexpected("Unknown category: " + **category);
  }
  auto query = args::optionalString(arg, "query");
  if (!query) return std::unexpected(query.error());
  request.query = query->value_or("");
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  request.now = *now;
  auto status = args::optionalString(arg, "status");
  if (!status) return std::unexpected(status.error());
  if (*status) {
    auto read = queueStatusFromName(**status);
    if (!read) return std::unexpected("Unknown filter: " + **status);
    request.status = *read;
  }
  auto subject = args::optionalString(arg, "subject");
  if (!subject) return std::unexpected(subject.error());
  // `subject` stays optional, so a missing one means no subject filter. A missing `owner` becomes
  // the empty string, which queueScreen treats as no owner filter once trimmed.
  request.subject = *subject;
  auto owner = args::optionalString(arg, "owner");
  if (!owner) return std::unexpected(owner.error());
  request.owner = owner->value_or("");
  auto limit = args::optionalInteger(arg, "limit");
  if (!limit) return std::unexpected(limit.error());
  // A limit of zero is allowed. It gives no full rows while ids and sections still cover every
  // row.
  if (*limit && **limit < 0) return std::unexpected(std::string("Argument `limit` must not be negative."));

  auto screen = queueScreen(core.store.visible(), request, core.host);
  if (!screen) return std::unexpected(screen.error());
  // A long list is drawn a part at a time: only the rows drawn cross in full;
  // every row's id and section still do, for keys, selection and Arrange.
  const std::size_t full = *limit ? std::min(screen->rows.size(), static_cast<std::size_t>(**limit)) : screen->rows.size();
  json::Array rows, ids, pinned, unpinned;
  for (std::size_t i = 0; i < screen->rows.size(); ++i) {
    const QueueRow& row = screen->rows[i];
    if (i < full) rows.push_back(rowJson(row));
    ids.push_back(row.item->id);
    if (row.section == RowSection::pinned) pinned.push_back(row.item->id);
    else if (row.section == RowSection::unpinned) unpinned.push_back(row.item->id);
  }
  // `counts[0]` is the total of every matching row. `counts[i + 1]` belongs to
  // `ROW_CATEGORIES[i]`, so each tab name maps to its own count.
  json::Object counts{{"all", screen->counts[0]}};
  for (std::size_t i = 0; i < ROW_CATEGORIES.size(); ++i) counts.set(std::string(ROW_CATEGORIES[i]), screen->counts[i + 1]);
  json::Array snoozed;
  for (const domain::Item* item : screen->snoozed) {
    snoozed.push_back(json::Object{
        {"id", item->id},
        {"title", splitTitle(item->body).title},
        {"snoozedUntil", item->snoozedUntil ? json::Value(*item->snoozedUntil) : json::Value(nullptr)},
        {"mine", item->ownerId && *item->ownerId == core.store.visible().meId},
    });
  }
  json::Array subjects;
  for (const SubjectOption& option : screen->subjects)
    subjects.push_back(json::Object{{"id", option.id}, {"path", option.path}});
  json::Array forYou;
  for (const FinishedForYou& done : screen->forYou)
    forYou.push_back(json::Object{{"id", done.item->id},
                                  {"title", done.title},
                                  {"finisherName", done.finisherName ? json::Value(*done.finisherName) : json::Value()},
                                  {"closedAt", done.closedAt}});
  json::Array pinErrors;
  for (const FailedPreference& failed : screen->pinErrors) pinErrors.push_back(failureJson(failed));
  json::Array waiting;
  for (const QueueRow& row : screen->waiting.rows) waiting.push_back(rowJson(row));
  return json::Object{{"rows", std::move(rows)},
                      {"ids", std::move(ids)},
                      {"sections", json::Object{{"pinned", std::move(pinned)}, {"unpinned", std::move(unpinned)}}},
                      {"total", screen->total},
                      {"counts", std::move(counts)},
                      {"snoozed", std::move(snoozed)},
                      {"timezone", screen->timezone},
                      {"subjects", std::move(subjects)},
                      {"activeFilters", screen->activeFilters},
                      {"filtering", screen->filtering},
                      {"forYou", std::move(forYou)},
                      {"waiting", json::Object{{"rows", std::move(waiting)},
                                               {"count", screen->waiting.count},
                                               {"late", screen->waiting.late}}},
                      {"orderBlocked", screen->orderBlocked},
                      {"orderError", screen->orderError ? failureJson(*screen->orderError) : json::Value()},
                      {"pinErrors", std::move(pinErrors)}};
}

// The snooze sheet's choices on the company's clock; `deadline` (an instant or
// null) is the item's actual due.
MethodResult snoozeCandidatesMethod(Core& core, const json::Value& arg) {
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  std::optional<std::int64_t> deadline;
  if (const json::Value* d = arg.get("deadline"); d && !d->isNull()) {
    auto at = args::instant(arg, "deadline");
    if (!at) return std::unexpected(at.error());
    deadline = *at;
  }
  const store::State& state = core.store.visible();
  std::string zone = state.timezone;
  // Same choice as `zoneOf`: the settings' timezone when it is a non-empty string, else the
  // state's. The chosen name is sent back so the page shows the zone the choices were computed in.
  if (const json::Value* settings = state.fields.get("settings"))
    if (const json::Value* tz = settings->get("timezone"))
      if (const std::string* name = tz->asString(); name && !name->empty()) zone = *name;
  auto candidates = snoozeCandidates(*now, deadline, Zone{core.host, zone});
  if (!candidates) return std::unexpected(candidates.error());
  json::Array out;
  // Each choice crosses by name, taken from `SNOOZE_CHOICES` at the enum's numeric value.
  for (const SnoozeCandidate& c : *candidates)
    out.push_back(json::Object{{"choice", std::string(SNOOZE_CHOICES[static_cast<std::size_t>(c.choice)])},
                               {"at", c.at}});
  return json::Object{{"candidates", std::move(out)}, {"timezone", zone}};
}

// Maps each wire name to its handler, so the queue screen's and the list's methods are reached
// through one table.
constexpr Method kMethods[] = {
    {"queueScreen.archive", archiveMethod},
    {"queueScreen.bulkChoices", bulkChoicesMethod},
    {"queueScreen.discardPreference", discardPreferenceMethod},
    {"queueScreen.move", moveMethod},
    {"queueScreen.retryPreference", retryPreferenceMethod},
    {"queueScreen.rows", rowsMethod},
    {"queueScreen.setPin", setPinMethod},
    {"queueScreen.snoozeCandidates", snoozeCandidatesMethod},
};

}  // namespace

// The span points at a static constexpr array, so it stays valid for the whole program.
std::span<const Method> queueScreenMethods() { return kMethods; }

}  // namespace veltrin
