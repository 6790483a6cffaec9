// The Box at the core boundary. `box.prepare` answers the item a request
// becomes without touching the store: the page adds it through the store, so
// the store's listeners and its saving see it like any other change.
#include <algorithm>

#include "time/time_args.hpp"
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/box/create.hpp"
#include "veltrin/box/form.hpp"
#include "veltrin/box/hint.hpp"
#include "veltrin/box/journey.hpp"
#include "veltrin/box/receipt.hpp"
#include "veltrin/core.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/onboarding/tree.hpp"

namespace veltrin {

namespace {

// Turns the page's argument into a box::Request. `body` is required. Every other key is optional,
// and any field it does not set keeps the Request default. A key that is present but has the wrong
// type or an unknown value fails the whole read with a message.
args::Got<box::Request> requestOf(const json::Value& arg) {
  box::Request r;
  auto body = args::string(arg, "body");
  if (!body) return std::unexpected(body.error());
  r.body = *body;
  // A missing or null `urgent` is skipped so it keeps the default. The key is only read as a
  // boolean when something is there, so null is not reported as a type error.
  if (const json::Value* urgent = arg.get("urgent"); urgent && !urgent->isNull()) {
    auto read = args::boolean(arg, "urgent");
    if (!read) return std::unexpected(read.error());
    r.urgent = *read;
  }
  auto due = args::optionalString(arg, "due");
  if (!due) return std::unexpected(due.error());
  // The outer optional carries the read error. The inner one is empty when `due` is absent, and
  // then the Request's own due choice stays.
  if (*due) {
    auto choice = dueChoiceFromName(**due);
    if (!choice) return std::unexpected(std::string("Argument `due` must be auto, today, tomorrow or week."));
    r.due = *choice;
  }
  auto visibility = args::optionalString(arg, "visibility");
  if (!visibility) return std::unexpected(visibility.error());
  // "public" is accepted but nothing is assigned, so the item keeps the Request's default
  // visibility. Only "private" changes it, and any other string is rejected.
  if (*visibility && **visibility == "private") r.visibility = domain::Visibility::private_;
  else if (*visibility && **visibility != "public")
    return std::unexpected(std::string("Argument `visibility` must be public or private."));
  auto area = args::optionalString(arg, "areaId");
  if (!area) return std::unexpected(area.error());
  r.areaId = *area;
  auto window = args::optionalInstant(arg, "window");
  if (!window) return std::unexpected(window.error());
  r.chosenWindow = *window;
  return r;
}

// Writes an explicit JSON null for an absent value, so the key is always present in the answer.
json::Value optional(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(nullptr); }

// Returns the item `createLocal` built, its two events and the outcome for the page to show.
// Nothing is added to the store here.
MethodResult prepareMethod(Core& core, const json::Value& arg) {
  auto request = requestOf(arg);
  if (!request) return std::unexpected(request.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto created = box::createLocal(core.store, *request, *now);
  if (!created) return std::unexpected(created.error());
  json::Array events;
  for (const auto& e : created->events) events.push_back(domain::toJson(e));
  const box::Outcome& o = created->outcome;
  json::Object outcome{{"kind", o.kind == box::Outcome::Kind::routed ? "routed" : "held"},
                       {"itemId", o.itemId},
                       {"ownerName", optional(o.ownerName)},
                       {"subjectName", optional(o.subjectName)},
                       {"arriveAt", o.arriveAt},
                       {"own", o.own},
                       {"ownerCount", o.ownerCount}};
  return json::Object{{"item", domain::toJson(created->item)}, {"events", std::move(events)}, {"outcome", std::move(outcome)}};
}

// Returns null unless `box::nameHint` settles on a single known name. The known names are rebuilt
// from the visible state on every call.
MethodResult nameHintMethod(Core& core, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  auto hint = box::nameHint(*text, box::knownNames(core.store.visible()), core.host);
  if (!hint) return json::Value(nullptr);
  json::Array subjects;
  for (const auto& s : hint->subjects) subjects.emplace_back(s);
  return json::Object{{"name", hint->name}, {"subjects", std::move(subjects)}};
}

// Each window reports its instant, its day offset from today in the company zone (0 today, 1
// tomorrow) and its weekday. Unlike the other methods, this one reads `store.get()` rather than
// `store.visible()`.
MethodResult deliveryWindowsMethod(Core& core, const json::Value& arg) {
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto windows = box::deliveryWindows(core.store.get(), *now, core.host);
  if (!windows) return std::unexpected(windows.error());
  json::Array out;
  for (const auto& w : *windows)
    out.push_back(json::Object{{"at", w.at}, {"dayOffset", w.dayOffset}, {"weekday", w.weekday}});
  return json::Value(std::move(out));
}

// A missing key or a non-boolean value reads as false rather than failing.
bool flagOf(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->asBool().value_or(false);
}

// A missing value, a non-integer, zero or a negative number all give 0. For example, -2 gives 0
// and 5 gives 5.
std::size_t countOf(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  auto n = v ? v->asInteger() : std::nullopt;
  return n && *n > 0 ? static_cast<std::size_t>(*n) : 0;
}

// Needs no store. It turns plain facts from the page into the set of form sections to show, and
// rejects only a non-object argument.
MethodResult formMethod(Core&, const json::Value& arg) {
  if (!arg.isObject()) return std::unexpected(std::string("The argument must be an object."));
  box::FormFacts facts;
  facts.talksOffered = box::talksOffered(flagOf(arg, "hasSession"), flagOf(arg, "collaborator"));
  facts.firstRequest = flagOf(arg, "firstRequest");
  facts.examples = countOf(arg, "examples");
  facts.severalCompanies = flagOf(arg, "severalCompanies");
  facts.windows = countOf(arg, "windows");
  facts.bodyEmpty = flagOf(arg, "bodyEmpty");
  const box::FormSections s = box::formSections(facts);
  // The name is picked by the enum's integer value, so this array's order must follow the
  // enumerators of FirstRequest.
  constexpr std::string_view kFirst[] = {"none", "withExamples", "plain"};
  return json::Object{{"tabs", s.tabs},
                      {"company", s.company},
                      {"first", kFirst[static_cast<int>(s.first)]},
                      {"examplesShown", static_cast<std::int64_t>(s.examplesShown)},
                      {"doLater", s.doLater},
                      {"deliver", s.deliver}};
}

// `save` defaults to "saving", which leaves `facts.save` at its default. Only "saved" and "failed"
// change it, and any other string is an error. A missing item is not an error: `receiptOf` reports
// it as gone.
MethodResult receiptMethod(Core& core, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  auto save = args::optionalString(arg, "save");
  if (!save) return std::unexpected(save.error());
  auto company = args::optionalString(arg, "company");
  if (!company) return std::unexpected(company.error());
  box::ReceiptFacts facts;
  const std::string saveName = save->value_or("saving");
  if (saveName == "saved") facts.save = box::SaveState::saved;
  else if (saveName == "failed") facts.save = box::SaveState::failed;
  else if (saveName != "saving") return std::unexpected(std::string("Argument `save` must be saving, saved or failed."));
  facts.choiceOpen = flagOf(arg, "choiceOpen");
  facts.local = flagOf(arg, "local");
  facts.company = *company;
  const box::Receipt r = box::receiptOf(core.store.visible(), *itemId, facts);
  // As with kFirst, each table is indexed by its enum's integer value, so entries must stay in
  // enumerator order.
  constexpr std::string_view kHeadlines[] = {"notSaved", "needsSubject", "needsAttention", "findingSubject",
                                             "routingToSubject", "yours", "yoursAt", "yoursDone",
                                             "sentOwner", "sentShared", "routedTo", "request"};
  constexpr std::string_view kStatuses[] = {"needsSubject", "needsAttention", "findingSubject", "completed",
                                            "localPreview", "scheduled", "awaitingClaim", "assigned"};
  constexpr std::string_view kBelow[] = {"saveRetry", "routingWait", "arrival"};
  constexpr std::string_view kArrival[] = {"none", "at", "now"};
  json::Array route;
  // The route lists ancestors first and the subject last, each as an id and name pair.
  for (const box::RouteStep& step : r.route) route.push_back(json::Object{{"id", step.id}, {"name", step.name}});
  return json::Object{{"gone", r.gone},
                      {"headline", kHeadlines[static_cast<int>(r.headline)]},
                      {"status", kStatuses[static_cast<int>(r.status)]},
                      {"below", kBelow[static_cast<int>(r.below)]},
                      {"arrival", kArrival[static_cast<int>(r.arrival)]},
                      {"subjectName", r.subjectName},
                      {"ownerName", r.ownerName},
                      {"ownerId", r.ownerId},
                      {"ownerCount", r.ownerCount},
                      {"arriveAt", r.arriveAt},
                      {"own", r.own},
                      {"routed", r.routed},
                      {"operationError", optional(r.operationError)},
                      {"attachments", r.attachments},
                      {"uploadsPending", r.uploadsPending},
                      {"canClaim", r.canClaim},
                      {"followInWaiting", r.followInWaiting},
                      {"viewInWaiting", r.viewInWaiting},
                      {"buttonsEnabled", r.buttonsEnabled},
                      {"route", std::move(route)},
                      {"suggested", optional(r.suggested)}};
}

// Answers only whether the window is wide enough to show the journey on the map.
MethodResult journeyOnMapMethod(Core&, const json::Value& arg) {
  auto width = args::number(arg, "windowWidth");
  if (!width) return std::unexpected(width.error());
  return json::Value(box::journeyOnMap(*width));
}

// The name is passed in because a placed entry carries only ids. The root is given the company
// name, and an entry whose area is not found gets an empty name.
json::Object placedJson(const onboarding::PlacedEntry& p, const std::string& name) {
  return json::Object{{"id", p.id},          {"parentId", optional(p.parentId)}, {"name", name},
                      {"depth", p.depth},    {"tone", p.tone},                   {"x", p.x},
                      {"y", p.y},            {"width", p.width},                 {"height", p.height}};
}

// The whole subject tree laid out for the map, framed beside the docked
// receipt, with the trip to the item's subject timed from `start` (ms).
MethodResult journeyMapMethod(Core& core, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  auto start = args::integer(arg, "start");
  if (!start) return std::unexpected(start.error());
  auto width = args::number(arg, "spaceWidth");
  if (!width) return std::unexpected(width.error());
  auto height = args::number(arg, "spaceHeight");
  if (!height) return std::unexpected(height.error());
  // The layout uses only live areas, so archived subjects never appear on the map.
  const store::State& state = core.store.visible();
  const std::vector<domain::Area>& areas = *state.areas;
  const std::vector<onboarding::TreeEntry> entries = box::subjectTreeEntries(areas);
  const onboarding::TreeLayout layout = onboarding::wideLayout(entries);

  // The journey travels only when the item exists, has an area, and is no longer waiting for
  // routing or clarification. Otherwise subjectId stays empty and the plan keeps only the root.
  std::optional<std::string> subjectId;
  auto item = std::ranges::find(*state.items, *itemId, &domain::Item::id);
  if (item != state.items->end() && item->areaId && item->state != domain::ItemState::needs_routing &&
      item->state != domain::ItemState::clarifying)
    subjectId = *item->areaId;
  const box::JourneyPlan plan = box::planJourney(layout, subjectId, flagOf(arg, "reducedMotion"));
  // The framing depends on the tree's size and the given space, not on the item.
  const box::MapFraming framing = box::frameWholeTree(layout.width, layout.height, *width, *height);

  json::Array placed;
  for (const onboarding::PlacedEntry& p : layout.entries) {
    const domain::Area* a = domain::findArea(areas, p.id);
    placed.push_back(placedJson(p, a ? a->name : std::string()));
  }
  // A company name that is not a string gives an empty name for the root.
  const std::string company = state.companyName.isString() ? *state.companyName.asString() : std::string();
  json::Array route;
  for (const std::string& id : plan.route) route.emplace_back(id);
  json::Array legs;
  for (const box::JourneyLeg& leg : plan.legs)
    legs.push_back(json::Object{{"from", leg.fromId}, {"to", leg.toId}, {"x1", leg.x1}, {"y1", leg.y1},
                                {"x2", leg.x2}, {"y2", leg.y2}, {"startAt", *start + leg.startMs},
                                {"endAt", *start + leg.endMs}});
  json::Array highlights;
  for (const box::NodeHighlight& h : plan.highlights)
    highlights.push_back(json::Object{{"id", h.id}, {"from", *start + h.fromMs}, {"to", *start + h.toMs}});
  json::Object journey{{"travels", plan.travels},
                       {"subjectId", optional(subjectId)},
                       {"route", std::move(route)},
                       {"legs", std::move(legs)},
                       {"highlights", std::move(highlights)},
                       {"restX", plan.restX},
                       {"restY", plan.restY},
                       {"landAt", *start + plan.landMs},
                       {"pulseUntil", *start + plan.pulseUntilMs},
                       {"trailFadeAt", *start + plan.trailFadeMs},
                       {"stepBackAt", *start + plan.stepBackMs},
                       {"glideUntil", *start + plan.glideUntilMs}};
  return json::Object{{"company", company},
                      {"root", placedJson(layout.root, company)},
                      {"entries", std::move(placed)},
                      {"width", layout.width},
                      {"height", layout.height},
                      {"framing", json::Object{{"scale", framing.scale}, {"x", framing.x}, {"y", framing.y}}},
                      {"journey", std::move(journey)}};
}

// Method names carry the "box." prefix.
const Method kMethods[] = {
    {"box.deliveryWindows", deliveryWindowsMethod},
    {"box.form", formMethod},
    {"box.journeyMap", journeyMapMethod},
    {"box.journeyOnMap", journeyOnMapMethod},
    {"box.nameHint", nameHintMethod},
    {"box.prepare", prepareMethod},
    {"box.receipt", receiptMethod},
};

}  // namespace

// Gives the boundary this file's method table.
std::span<const Method> boxMethods() { return kMethods; }

}  // namespace veltrin
