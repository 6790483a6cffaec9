// The queue and due-date rules at the core boundary. Records cross as their
// wire JSON; lists of work come back as item ids in order, so only the order
// crosses back, not the records. New due dates come back as ISO instants (they
// become `dueAt`), other instants as milliseconds.
#include <algorithm>

#include "time/time_args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/queue/authored.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/queue/filter.hpp"
#include "veltrin/queue/preferences.hpp"
#include "veltrin/queue/queue_order.hpp"

namespace veltrin {

namespace {

using domain::Item;

// Upper bound on n for addWorkingDays, which steps one calendar day per loop turn; the error text
// below repeats the number, so change both together.
constexpr int kMaxWorkingDays = 3660;

// Prefixes a parse error with the argument's name.
std::unexpected<std::string> inArgument(std::string_view key, const std::string& error) {
  return std::unexpected("Argument `" + std::string(key) + "`: " + error);
}

// A missing or null key reads as an empty list only when optional is set, else it is an error; a
// list that fails to parse reports under the key's name.
template <class R>
args::Got<std::vector<R>> records(const json::Value& arg, std::string_view key, bool optional = false) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) {
    if (optional) return std::vector<R>();
    return std::unexpected("Argument `" + std::string(key) + "` must be an array.");
  }
  auto list = domain::listFromJson<R>(*v);
  if (!list) return inArgument(key, list.error());
  return list;
}

args::Got<Item> item(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  // Only an absent key is rejected here; a present value, null included, goes to fromJson, which
  // decides.
  if (!v) return std::unexpected("Argument `" + std::string(key) + "` must be an item.");
  auto read = domain::fromJson<Item>(*v);
  if (!read) return inArgument(key, read.error());
  return read;
}

// A list of strings; absent or null reads as empty, other entries are skipped
// (saved lists may hold stale values).
args::Got<std::vector<std::string>> stringList(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  std::vector<std::string> out;
  if (!v || v->isNull()) return out;
  const json::Array* list = v->asArray();
  // A present value that is not an array is an error, unlike a null.
  if (!list) return std::unexpected("Argument `" + std::string(key) + "` must be an array of strings.");
  for (const json::Value& entry : *list)
    if (const std::string* s = entry.asString()) out.push_back(*s);
  return out;
}

json::Value idsOf(std::span<const Item* const> items) {
  json::Array out;
  out.reserve(items.size());
  // Only ids cross back; the caller matches them to its own records.
  for (const Item* i : items) out.push_back(i->id);
  return out;
}

// The pointers point into items, which must outlive the result.
std::vector<const Item*> pointersTo(std::span<const Item> items) {
  std::vector<const Item*> out;
  out.reserve(items.size());
  for (const Item& i : items) out.push_back(&i);
  return out;
}

args::Got<PersonalOrder> personalOrder(const json::Value& arg) {
  // Both lists read as empty when absent, so a call with neither gives an empty personal order.
  auto pins = stringList(arg, "pins");
  if (!pins) return std::unexpected(pins.error());
  auto order = stringList(arg, "order");
  if (!order) return std::unexpected(order.error());
  return PersonalOrder{std::move(*pins), std::move(*order)};
}

// ---- Due dates ----

MethodResult actualDueAtMethod(Core&, const json::Value& arg) {
  auto it = item(arg, "item");
  if (!it) return std::unexpected(it.error());
  auto due = actualDueAt(*it);
  // null when the item has no deadline, else milliseconds since the epoch.
  return due ? json::Value(*due) : json::Value(nullptr);
}

MethodResult addWorkingDaysMethod(Core& core, const json::Value& arg) {
  // Arguments are read in order and the first failure is returned as is.
  auto from = args::instant(arg, "from");
  if (!from) return std::unexpected(from.error());
  auto n = args::integer(arg, "n");
  if (!n) return std::unexpected(n.error());
  // A negative n is refused here rather than left to the loop, which would treat it as 0.
  if (*n < 0 || *n > kMaxWorkingDays)
    return std::unexpected(std::string("Argument `n` must be between 0 and 3660."));
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  // The zone is built from the host and the name in tz; a zone failure comes back as due's error.
  auto due = addWorkingDays(*from, static_cast<int>(*n), Zone{core.host, *tz});
  if (!due) return std::unexpected(due.error());
  return json::Value(formatInstant(*due));
}

MethodResult inferDueAtMethod(Core& core, const json::Value& arg) {
  auto typeName = args::string(arg, "type");
  if (!typeName) return std::unexpected(typeName.error());
  // type must be one of the item type wire names; anything else is an error naming it.
  auto type = domain::fromWireName<domain::ItemType>(*typeName);
  if (!type) return std::unexpected("Unknown item type: " + *typeName);
  auto from = args::instant(arg, "from");
  if (!from) return std::unexpected(from.error());
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  auto due = inferDueAt(*type, *from, Zone{core.host, *tz});
  if (!due) return std::unexpected(due.error());
  return json::Value(formatInstant(*due));
}

MethodResult chosenDueAtMethod(Core& core, const json::Value& arg) {
  auto choiceName = args::string(arg, "choice");
  if (!choiceName) return std::unexpected(choiceName.error());
  auto choice = dueChoiceFromName(*choiceName);
  // choice must be auto, today, tomorrow or week.
  if (!choice) return std::unexpected("Unknown due choice: " + *choiceName);
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  auto due = chosenDueAt(*choice, *now, Zone{core.host, *tz});
  if (!due) return std::unexpected(due.error());
  // auto gives null; the other choices give an ISO instant.
  return *due ? json::Value(formatInstant(**due)) : json::Value(nullptr);
}

MethodResult compareActualDueMethod(Core&, const json::Value& arg) {
  auto a = item(arg, "a");
  if (!a) return std::unexpected(a.error());
  auto b = item(arg, "b");
  if (!b) return std::unexpected(b.error());
  // -1, 0 or 1, as compareActualDue gives it.
  return json::Value(compareActualDue(*a, *b));
}

MethodResult isOverdueMethod(Core&, const json::Value& arg) {
  auto it = item(arg, "item");
  if (!it) return std::unexpected(it.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  return json::Value(isOverdue(*it, *now));
}

MethodResult isDueTodayMethod(Core& core, const json::Value& arg) {
  auto it = item(arg, "item");
  if (!it) return std::unexpected(it.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  auto today = isDueToday(*it, *now, Zone{core.host, *tz});
  if (!today) return std::unexpected(today.error());
  return json::Value(*today);
}

MethodResult daysLateMethod(Core&, const json::Value& arg) {
  auto it = item(arg, "item");
  if (!it) return std::unexpected(it.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  // A whole number of days, 0 when not late.
  return json::Value(daysLate(*it, *now));
}

MethodResult outlookDueDateMethod(Core&, const json::Value& arg) {
  // value may be absent or null; it then reads as empty and the label is null, as it is for a
  // value that does not parse.
  auto value = args::optionalString(arg, "value");
  if (!value) return std::unexpected(value.error());
  auto locale = args::string(arg, "locale");
  if (!locale) return std::unexpected(locale.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto label = outlookDueDate(value->value_or(""), *locale, *now);
  return label ? json::Value(*label) : json::Value(nullptr);
}

// ---- Queue selection and order ----

MethodResult buildQueueMethod(Core& core, const json::Value& arg) {
  auto items = records<Item>(arg, "items");
  if (!items) return std::unexpected(items.error());
  auto meId = args::string(arg, "meId");
  if (!meId) return std::unexpected(meId.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  // The items, snoozed and sent lists go back as ids; sentOverdue is passed through as buildQueue
  // returns it.
  auto queue = buildQueue(*items, *meId, *now, Zone{core.host, *tz});
  if (!queue) return std::unexpected(queue.error());
  return json::Object{{"items", idsOf(queue->items)},
                      {"snoozed", idsOf(queue->snoozed)},
                      {"sent", idsOf(queue->sent)},
                      {"sentOverdue", queue->sentOverdue}};
}

MethodResult orderQueueMethod(Core& core, const json::Value& arg) {
  auto items = records<Item>(arg, "items");
  if (!items) return std::unexpected(items.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto tz = args::string(arg, "tz");
  if (!tz) return std::unexpected(tz.error());
  auto personal = personalOrder(arg);
  if (!personal) return std::unexpected(personal.error());
  // orderQueue works on pointers into items, which lives until this method returns.
  auto ordered = orderQueue(pointersTo(*items), *now, Zone{core.host, *tz}, *personal);
  if (!ordered) return std::unexpected(ordered.error());
  return idsOf(*ordered);
}

MethodResult sortManualQueueMethod(Core& core, const json::Value& arg) {
  auto items = records<Item>(arg, "items");
  if (!items) return std::unexpected(items.error());
  auto personal = personalOrder(arg);
  if (!personal) return std::unexpected(personal.error());
  // Beyond reading its arguments, this method has no failure of its own.
  return idsOf(sortManualQueue(pointersTo(*items), *personal, core.host));
}

MethodResult moveQueueItemMethod(Core&, const json::Value& arg) {
  auto section = stringList(arg, "sectionIds");
  if (!section) return std::unexpected(section.error());
  auto saved = stringList(arg, "savedOrder");
  if (!saved) return std::unexpected(saved.error());
  auto moving = args::string(arg, "movingId");
  if (!moving) return std::unexpected(moving.error());
  auto target = args::string(arg, "targetId");
  if (!target) return std::unexpected(target.error());
  auto after = args::boolean(arg, "after");
  if (!after) return std::unexpected(after.error());
  auto moved = moveQueueItem(*section, *saved, *moving, *target, *after);
  // No result from moveQueueItem comes back as null rather than an error.
  if (!moved) return json::Value(nullptr);
  json::Array out(moved->begin(), moved->end());
  return json::Value(std::move(out));
}

// ---- Preferences ----

args::Got<std::map<std::string, std::vector<std::string>, std::less<>>> listsByAccount(const json::Value& state,
                                                                                       std::string_view key) {
  std::map<std::string, std::vector<std::string>, std::less<>> out;
  const json::Value* v = state.get(key);
  if (!v || v->isNull()) return out;
  const json::Object* byAccount = v->asObject();
  if (!byAccount) return std::unexpected("`" + std::string(key) + "` must be an object of id lists.");
  for (const auto& [account, ids] : *byAccount) {
    // Each account's value goes through stringList by wrapping it in a one-key object, so null
    // reads as empty and non-string ids are dropped; a non-array gets a message naming key instead
    // of stringList's.
    auto list = stringList(json::Object{{"ids", ids}}, "ids");
    if (!list) return std::unexpected("`" + std::string(key) + "` must be an object of id lists.");
    out.emplace(account, std::move(*list));
  }
  return out;
}

args::Got<std::vector<PendingQueueOp>> pendingOps(const json::Value& state) {
  std::vector<PendingQueueOp> out;
  const json::Value* v = state.get("pending");
  if (!v || v->isNull()) return out;
  const json::Array* list = v->asArray();
  if (!list) return std::unexpected(std::string("`pending` must be an array of operations."));
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json::Value& entry = (*list)[i];
    auto kind = args::string(entry, "kind");
    auto itemId = args::string(entry, "itemId");
    // Both kind and itemId must be strings; the error names the operation's index, e.g. Operation
    // 2.
    if (!kind || !itemId)
      return std::unexpected("Operation " + std::to_string(i) + " must have a `kind` and an `itemId`.");
    PendingQueueOp op;
    op.kind = *kind;
    op.itemId = *itemId;
    // companyId and personId are kept only when they are strings; otherwise they stay unset and do
    // not narrow the operation.
    if (auto s = entry.get("companyId"); s && s->isString()) op.companyId = *s->asString();
    if (auto s = entry.get("personId"); s && s->isString()) op.personId = *s->asString();
    // Any error value other than null or an empty string, false and 0 included, marks the
    // operation failed.
    if (auto e = entry.get("error"); e && !e->isNull() && !(e->isString() && e->asString()->empty()))
      op.failed = true;
    if (const json::Value* payload = entry.get("payload")) {
      // Payload fields are best effort: a malformed itemIds list is ignored, and an unknown
      // priority name leaves priority unset, so a set_priority operation then does nothing.
      if (auto ids = stringList(*payload, "itemIds")) op.itemIds = std::move(*ids);
      if (auto pinned = payload->get("pinned")) op.pinned = pinned->asBool();
      if (auto p = payload->get("priority"); p && p->isString())
        op.priority = domain::fromWireName<domain::Priority>(*p->asString());
    }
    out.push_back(std::move(op));
  }
  return out;
}

MethodResult queuePreferencesMethod(Core&, const json::Value& arg) {
  const json::Value* state = arg.get("state");
  // companyId comes from the argument itself; meId and the lists come from state.
  if (!state || !state->isObject()) return std::unexpected(std::string("Argument `state` must be an object."));
  auto companyId = args::string(arg, "companyId");
  if (!companyId) return std::unexpected(companyId.error());
  auto meId = args::string(*state, "meId");
  if (!meId) return std::unexpected(meId.error());
  // With items absent no id is known, so every saved and pending id is dropped.
  auto items = records<Item>(*state, "items", true);
  if (!items) return std::unexpected(items.error());
  auto pins = listsByAccount(*state, "personalPins");
  if (!pins) return std::unexpected(pins.error());
  auto order = listsByAccount(*state, "personalOrder");
  if (!order) return std::unexpected(order.error());
  auto pending = pendingOps(*state);
  if (!pending) return std::unexpected(pending.error());
  QueuePreferences prefs = queuePreferences(
      QueuePreferenceSource{*meId, *items, std::move(*pins), std::move(*order), *pending}, *companyId);
  json::Object priorities;
  // Priorities go back as an object from item id to priority wire name.
  for (const auto& [id, priority] : prefs.priorities) priorities.set(id, domain::wireName(priority));
  return json::Object{{"account", prefs.account},
                      {"pins", json::Array(prefs.pins.begin(), prefs.pins.end())},
                      {"order", json::Array(prefs.order.begin(), prefs.order.end())},
                      {"priorities", std::move(priorities)}};
}

// ---- Filters and categories ----

MethodResult filterPersonalQueueMethod(Core& core, const json::Value& arg) {
  auto items = records<Item>(arg, "items");
  if (!items) return std::unexpected(items.error());
  auto events = records<domain::ItemEvent>(arg, "events", true);
  if (!events) return std::unexpected(events.error());
  auto people = records<domain::Person>(arg, "people", true);
  if (!people) return std::unexpected(people.error());
  auto subjects = records<domain::Area>(arg, "subjects", true);
  if (!subjects) return std::unexpected(subjects.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());

  const json::Value* f = arg.get("filters");
  if (!f || !f->isObject()) return std::unexpected(std::string("Argument `filters` must be an object."));
  QueueFilters filters;
  auto query = args::optionalString(*f, "query");
  auto status = args::optionalString(*f, "status");
  auto priority = args::optionalString(*f, "priority");
  auto subject = args::optionalString(*f, "subject");
  auto owner = args::optionalString(*f, "owner");
  for (const auto* got : {&query, &status, &priority, &subject, &owner})
    if (!*got) return std::unexpected(got->error());
  filters.query = query->value_or("");
  // An absent status reads as all, which is always known, so the error below dereferences status
  // only when a value was given.
  auto statusValue = queueStatusFromName(status->value_or("all"));
  if (!statusValue) return std::unexpected("Unknown queue status: " + **status);
  filters.status = *statusValue;
  // all, or an absent value, means no priority or subject filter.
  if (std::string p = priority->value_or("all"); p != "all") {
    filters.priority = domain::fromWireName<domain::Priority>(p);
    if (!filters.priority) return std::unexpected("Unknown priority: " + p);
  }
  if (std::string s = subject->value_or("all"); s != "all") filters.subject = s;
  // owner passes through as read: absent sets no owner filter, while a present one, even empty,
  // does.
  filters.owner = *owner;

  return idsOf(filterPersonalQueue(*items, filters, *events, *people, *subjects, *now, core.host));
}

MethodResult workCategoryMethod(Core&, const json::Value& arg) {
  auto it = item(arg, "item");
  if (!it) return std::unexpected(it.error());
  auto meId = args::string(arg, "meId");
  if (!meId) return std::unexpected(meId.error());
  auto mode = args::string(arg, "mode");
  if (!mode) return std::unexpected(mode.error());
  // mode must be queue or posts.
  if (*mode != "queue" && *mode != "posts") return std::unexpected("Unknown work mode: " + *mode);
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  WorkCategory category = workCategory(*it, *meId, *mode == "posts" ? WorkMode::posts : WorkMode::queue, *now);
  // WORK_CATEGORIES is indexed by the enum's value and gives the name returned.
  return json::Value(WORK_CATEGORIES[static_cast<std::size_t>(category)]);
}

// ---- The person's own requests ----

struct OwnedSource {
  // Holds the decoded state for the two authored methods; view() gives the AuthoredSource their
  // core functions take.
  std::string meId;
  std::vector<Item> items;
  std::vector<domain::ItemEvent> events;
  std::vector<domain::Person> people;
  AuthoredSource view() const { return {meId, items, events, people}; }
};

args::Got<OwnedSource> authoredState(const json::Value& arg) {
  const json::Value* state = arg.get("state");
  // state must be an object with a meId; its items, events and people may each be absent.
  if (!state || !state->isObject()) return std::unexpected(std::string("Argument `state` must be an object."));
  OwnedSource source;
  auto meId = args::string(*state, "meId");
  if (!meId) return std::unexpected(meId.error());
  source.meId = *meId;
  auto items = records<Item>(*state, "items", true);
  if (!items) return std::unexpected(items.error());
  source.items = std::move(*items);
  auto events = records<domain::ItemEvent>(*state, "events", true);
  if (!events) return std::unexpected(events.error());
  source.events = std::move(*events);
  auto people = records<domain::Person>(*state, "people", true);
  if (!people) return std::unexpected(people.error());
  source.people = std::move(*people);
  return source;
}

MethodResult authoredPostsMethod(Core& core, const json::Value& arg) {
  auto source = authoredState(arg);
  if (!source) return std::unexpected(source.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  AuthoredPosts posts = authoredPosts(source->view(), *now, core.host);
  return json::Object{{"active", idsOf(posts.active)}, {"completed", idsOf(posts.completed)}};
}

MethodResult repliesAwaitingYouMethod(Core&, const json::Value& arg) {
  auto source = authoredState(arg);
  if (!source) return std::unexpected(source.error());
  auto activeIds = stringList(arg, "activeIds");
  if (!activeIds) return std::unexpected(activeIds.error());
  std::vector<const Item*> active;
  // Each active id must name an item of the state, or the call fails naming it; with duplicate ids
  // the first item wins, and the result follows the order of activeIds.
  for (const std::string& id : *activeIds) {
    auto it = std::ranges::find(source->items, id, &Item::id);
    if (it == source->items.end()) return std::unexpected("No item " + id + " in the state.");
    active.push_back(&*it);
  }
  json::Array out;
  // Each waiting reply is flattened to the item id, the replier, the reply event id and whether it
  // ends in a question mark.
  for (const AwaitingReply& r : repliesAwaitingYou(source->view(), active))
    out.push_back(json::Object{
        {"itemId", r.item->id}, {"authorId", r.authorId}, {"eventId", r.eventId}, {"question", r.question}});
  return json::Value(std::move(out));
}

// Each entry pairs the name a caller uses with its handler.
constexpr Method kMethods[] = {
    {"actualDueAt", actualDueAtMethod},
    {"addWorkingDays", addWorkingDaysMethod},
    {"inferDueAt", inferDueAtMethod},
    {"chosenDueAt", chosenDueAtMethod},
    {"compareActualDue", compareActualDueMethod},
    {"isOverdue", isOverdueMethod},
    {"isDueToday", isDueTodayMethod},
    {"daysLate", daysLateMethod},
    {"outlookDueDate", outlookDueDateMethod},
    {"buildQueue", buildQueueMethod},
    {"orderQueue", orderQueueMethod},
    {"sortManualQueue", sortManualQueueMethod},
    {"moveQueueItem", moveQueueItemMethod},
    {"queuePreferences", queuePreferencesMethod},
    {"filterPersonalQueue", filterPersonalQueueMethod},
    {"workCategory", workCategoryMethod},
    {"authoredPosts", authoredPostsMethod},
    {"repliesAwaitingYou", repliesAwaitingYouMethod},
};

}  // namespace

// A span over the static table, so it stays valid for the whole run.
std::span<const Method> queueMethods() { return kMethods; }

}  // namespace veltrin
