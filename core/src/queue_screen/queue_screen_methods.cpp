// The queue screen's rows at the core boundary. The rows are built from the
// store this core keeps, so only what the screen draws crosses back.
#include <string>

#include "time/time_args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/queue_screen/rows.hpp"
#include "veltrin/queue_screen/snooze.hpp"

namespace veltrin {

namespace {

constexpr std::string_view kDueKinds[] = {"completed", "none", "overdueToday", "overdue", "today", "upcoming"};
constexpr std::string_view kWrittenKinds[] = {"today", "yesterday", "weekday", "date"};
constexpr std::string_view kStatusKinds[] = {"completed", "needsSubject", "scheduled", "awaitingOwner",
                                             "withYou", "withOwner", "withUnknown"};
constexpr std::string_view kSubjectKinds[] = {"needsSubject", "named", "restricted", "none"};

template <class E, std::size_t N>
json::Value nameOf(const std::string_view (&names)[N], E value) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

json::Value optionalText(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value rowJson(const QueueRow& row) {
  const domain::Item& item = *row.item;
  return json::Object{
      {"id", item.id},
      {"category", std::string(ROW_CATEGORIES[static_cast<std::size_t>(row.category)])},
      {"awaitingReply", row.awaitingReply},
      {"replyAuthorName", row.replyAuthorName},
      {"title", row.text.title},
      {"preview", row.text.preview},
      {"body", item.body},
      {"state", std::string(domain::wireName(item.state))},
      {"senderName", optionalText(row.senderName)},
      {"ownerName", optionalText(row.ownerName)},
      {"subject", nameOf(kSubjectKinds, row.subject)},
      {"subjectName", row.subjectName},
      {"status", nameOf(kStatusKinds, row.status)},
      {"snoozedUntil", row.snoozedUntil ? json::Value(*row.snoozedUntil) : json::Value(nullptr)},
      {"private", item.visibility.valueOr(domain::Visibility::public_) == domain::Visibility::private_},
      {"replies", row.replies},
      {"pinned", row.pinned},
      {"due", json::Object{{"kind", nameOf(kDueKinds, row.due.kind)}, {"days", row.due.days}, {"at", row.due.at}}},
      {"written", json::Object{{"kind", nameOf(kWrittenKinds, row.written.kind)}, {"at", row.written.at}}},
      {"canFinish", row.canFinish},
      {"canSendBack", row.canSendBack},
      {"canSnooze", row.canSnooze},
      {"closeIt", row.closeIt},
  };
}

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

  auto screen = queueScreen(core.store.visible(), request, core.host);
  if (!screen) return std::unexpected(screen.error());
  json::Array rows;
  for (const QueueRow& row : screen->rows) rows.push_back(rowJson(row));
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
  return json::Object{{"rows", std::move(rows)},
                      {"total", screen->total},
                      {"counts", std::move(counts)},
                      {"snoozed", std::move(snoozed)},
                      {"timezone", screen->timezone}};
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
  if (const json::Value* settings = state.fields.get("settings"))
    if (const json::Value* tz = settings->get("timezone"))
      if (const std::string* name = tz->asString(); name && !name->empty()) zone = *name;
  auto candidates = snoozeCandidates(*now, deadline, Zone{core.host, zone});
  if (!candidates) return std::unexpected(candidates.error());
  json::Array out;
  for (const SnoozeCandidate& c : *candidates)
    out.push_back(json::Object{{"choice", std::string(SNOOZE_CHOICES[static_cast<std::size_t>(c.choice)])},
                               {"at", c.at}});
  return json::Object{{"candidates", std::move(out)}, {"timezone", zone}};
}

constexpr Method kMethods[] = {
    {"queueScreen.rows", rowsMethod},
    {"queueScreen.snoozeCandidates", snoozeCandidatesMethod},
};

}  // namespace

std::span<const Method> queueScreenMethods() { return kMethods; }

}  // namespace veltrin
