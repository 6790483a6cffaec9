// The frame's rules at the core boundary. Rules that read the workspace read
// the core's own store (the visible state), so only the answer crosses back.
// Refusals of company changes come back as {"refused": key}, the key naming
// the sentence in the words table's `err` section.
#include <algorithm>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/frame/avatar.hpp"
#include "veltrin/frame/navigation.hpp"
#include "veltrin/frame/owners.hpp"
#include "veltrin/frame/screen.hpp"
#include "veltrin/frame/search.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/queue_order.hpp"
#include "veltrin/queue_screen/rows.hpp"

namespace veltrin {

namespace {

// A missing key, or a value that asBool gives no answer for, reads as false.
bool flag(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->asBool().value_or(false);
}

// A missing or non-string value becomes the empty string. optionalText keeps that case apart as
// nullopt.
std::string text(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->isString() ? *v->asString() : std::string();
}

std::optional<std::string> optionalText(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (v && v->isString()) return *v->asString();
  return std::nullopt;
}

// An absent optional becomes a default json::Value, so the key is still present in the reply.
json::Value orNull(const std::optional<std::string>& value) { return value ? json::Value(*value) : json::Value(); }

// Missing or non-array input yields an empty list. Non-string elements are dropped, and order and
// duplicates are kept.
std::vector<std::string> strings(const json::Value* list) {
  std::vector<std::string> out;
  if (!list || !list->isArray()) return out;
  for (const json::Value& v : *list->asArray())
    if (v.isString()) out.push_back(*v.asString());
  return out;
}

// The current account's entry of a per-account store map.
const json::Value* accountEntry(const store::State& state, std::string_view field) {
  // Per-account maps are keyed by store::accountOf. Both a missing map and a missing account entry
  // give nullptr.
  const json::Value* map = state.fields.get(field);
  return map ? map->get(store::accountOf(state)) : nullptr;
}

// Refusals are ordinary results. std::unexpected is kept for malformed arguments.
json::Value refused(frame::OwnersRefusal refusal) {
  return json::Object{{"refused", json::Value(frame::refusalKey(refusal))}};
}

// Only `now` is required, and every flag is false when absent.
MethodResult screenMethod(Core& c, const json::Value& arg) {
  frame::ScreenFacts facts;
  facts.loadFailed = flag(arg, "loadFailed");
  facts.serverAnswered = flag(arg, "serverAnswered");
  facts.serverReachable = flag(arg, "serverReachable");
  facts.hostedChosen = flag(arg, "hostedChosen");
  facts.local = flag(arg, "local");
  facts.sessionPersonId = optionalText(arg, "sessionPersonId");
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  facts.nowMs = *now;
  // optionalInteger yields an expected holding an optional. An error and an absent value both fall
  // back to now, so with no startedAt and now 5000, startedAtMs is 5000 and no time has elapsed.
  facts.startedAtMs = args::optionalInteger(arg, "startedAt").value_or(std::nullopt).value_or(*now);
  facts.firstRequestPending = flag(arg, "firstRequestPending");
  facts.introReplay = flag(arg, "introReplay");
  facts.placementOpen = flag(arg, "placementOpen");
  facts.placementFinished = flag(arg, "placementFinished");
  facts.placementSuggestionWaiting = flag(arg, "placementSuggestionWaiting");
  facts.arrivedByLink = flag(arg, "arrivedByLink");
  facts.connectCompanyPending = flag(arg, "connectCompanyPending");
  frame::ScreenChoice choice = frame::chooseScreen(c.store.visible(), facts);
  return json::Object{{"screen", json::Value(frame::screenName(choice.screen))},
                      {"markIntroSeen", choice.markIntroSeen}};
}

MethodResult destinationMethod(Core& c, const json::Value& arg) {
  auto nav = args::string(arg, "nav");
  if (!nav) return std::unexpected(nav.error());
  frame::Destination d = frame::resolveDestination(*nav, flag(arg, "agentsList"));
  std::string workView;
  // A missing or non-string workView stays empty, so displayedDestination reports "queue" for both
  // queue and sent.
  if (const json::Value* v = accountEntry(c.store.get(), "workView"); v && v->isString()) workView = *v->asString();
  return json::Object{{"nav", d.nav},
                      {"overlay", orNull(d.overlay)},
                      {"displayed", frame::displayedDestination(d.nav, workView)}};
}

MethodResult placeTextMethod(Core&, const json::Value& arg) {
  frame::Place place{text(arg, "person"), text(arg, "nav"), optionalText(arg, "talk"), optionalText(arg, "item")};
  return json::Value(frame::placeText(place));
}

// Unreadable text, or a place saved for another person, yields a default json::Value rather than
// an error.
MethodResult restorePlaceMethod(Core&, const json::Value& arg) {
  auto person = args::string(arg, "personId");
  if (!person) return std::unexpected(person.error());
  auto place = frame::restorePlace(text(arg, "text"), *person);
  if (!place) return json::Value();
  return json::Object{{"nav", place->nav},
                      {"talk", orNull(place->talk)},
                      {"item", orNull(place->item)},
                      {"subjectsPane", place->subjectsPane},
                      {"peoplePage", place->peoplePage}};
}

// A missing or non-object focus gives a default FocusTarget.
frame::FocusTarget focusOf(const json::Value* focus) {
  if (!focus || !focus->isObject()) return {};
  return {text(*focus, "tag"), text(*focus, "type"), text(*focus, "role"), flag(*focus, "editable")};
}

// isMember is true when meId is not found among people, so only a known collaborator counts here.
bool collaborator(const store::State& state) { return !frame::isMember(*state.people, state.meId); }

MethodResult shortcutMethod(Core& c, const json::Value& arg) {
  frame::KeyPress key{text(arg, "key"), text(arg, "code"), flag(arg, "meta"), flag(arg, "ctrl"), flag(arg, "shift"),
                      flag(arg, "alt")};
  frame::KeyContext context;
  context.mac = flag(arg, "mac");
  // typing is the inverse of notTyping, so a focused text field blocks the plain-letter shortcuts.
  context.typing = !frame::notTyping(focusOf(arg.get("focus")));
  context.updating = flag(arg, "updating");
  context.collaborator = collaborator(c.store.visible());
  context.severalCompanies = flag(arg, "severalCompanies");
  auto action = frame::shortcutAction(key, context);
  return orNull(action);
}

MethodResult notTypingMethod(Core&, const json::Value& arg) { return json::Value(frame::notTyping(focusOf(&arg))); }

// An empty object means allowed. A collaborator gets the membersOnly refusal.
MethodResult requireMemberMethod(Core& c, const json::Value&) {
  if (collaborator(c.store.visible())) return refused(frame::OwnersRefusal::membersOnly);
  return json::Object{};
}

// The owners are checked against c.store.get(), not the visible state. A session-only change
// returns just the deduplicated ids. Otherwise the stored area is replaced, and the new area is
// returned with the revision.
MethodResult setSubjectOwnersMethod(Core& c, const json::Value& arg) {
  auto areaId = args::string(arg, "areaId");
  if (!areaId) return std::unexpected(areaId.error());
  const json::Value* ids = arg.get("personIds");
  if (!ids || !ids->isArray()) return std::unexpected(std::string("Argument `personIds` must be a list of person ids."));
  const store::State& state = c.store.get();
  // checkOwners drops repeated ids and keeps first order: ["b","a","b"] becomes ["b","a"].
  auto unique = frame::checkOwners(*state.people, state.meId, *areaId, strings(ids));
  if (!unique) return refused(unique.error());
  // With session set, nothing is written to the store.
  if (flag(arg, "session")) return json::Object{{"personIds", [&] {
    json::Array out;
    for (const auto& id : *unique) out.emplace_back(id);
    return out;
  }()}};

  // The area is looked up only after the session branch, so an unknown areaId fails only for
  // stored changes.
  const domain::Area* area = c.store.area(*areaId);
  if (!area) return std::unexpected("Unknown subject: " + *areaId);
  auto next = frame::setOwnersLocally(*area, *state.items, state.meId, *unique);
  if (!next) return refused(next.error());
  // The area list is copied and the matching entry is replaced. The copy goes in through a Patch,
  // and state.areas is not edited in place.
  std::vector<domain::Area> areas = *state.areas;
  std::ranges::replace_if(areas, [&](const domain::Area& a) { return a.id == *areaId; }, *next);
  store::Patch patch;
  patch.areas = store::share(std::move(areas));
  c.store.set(patch);
  // The revision is read after set, so it is the store's revision once the patch is in.
  return json::Object{{"area", domain::toJson(*next)}, {"revision", static_cast<long long>(c.store.revision())}};
}

json::Value excerptJson(const frame::Excerpt& e) {
  return json::Object{{"text", e.text}, {"cutStart", e.cutStart}, {"cutEnd", e.cutEnd}};
}

// limit caps each of the three lists separately, while counts and total report the full numbers. A
// missing, failed or negative limit means no cap. A limit of 0 returns empty lists but full
// counts.
MethodResult searchMethod(Core& c, const json::Value& arg) {
  auto query = args::string(arg, "query");
  if (!query) return std::unexpected(query.error());
  const store::State& visible = c.store.visible();
  auto limit = args::optionalInteger(arg, "limit").value_or(std::nullopt);
  // Hidden items are still returned, flagged through the account's hiddenItemIds entry.
  auto results = frame::search(c.host, visible, *query, strings(accountEntry(visible, "hiddenItemIds")));
  std::size_t cap = limit && *limit >= 0 ? static_cast<std::size_t>(*limit) : SIZE_MAX;
  json::Array posts, subjects, people;
  for (std::size_t i = 0; i < results.posts.size() && i < cap; ++i) {
    const auto& p = results.posts[i];
    posts.emplace_back(json::Object{
        {"id", p.id}, {"excerpt", excerptJson(p.excerpt)}, {"subject", p.subject}, {"hidden", p.hidden}});
  }
  for (std::size_t i = 0; i < results.subjects.size() && i < cap; ++i)
    subjects.emplace_back(json::Object{{"id", results.subjects[i].id}, {"path", results.subjects[i].path}});
  for (std::size_t i = 0; i < results.people.size() && i < cap; ++i)
    people.emplace_back(json::Object{{"id", results.people[i].id}, {"name", results.people[i].name}});
  return json::Object{{"posts", std::move(posts)},
                      {"subjects", std::move(subjects)},
                      {"people", std::move(people)},
                      {"counts", json::Object{{"posts", static_cast<long long>(results.posts.size())},
                                              {"subjects", static_cast<long long>(results.subjects.size())},
                                              {"people", static_cast<long long>(results.people.size())}}},
                      {"total", static_cast<long long>(results.total())}};
}

MethodResult ownedSubjectsMethod(Core& c, const json::Value& arg) {
  auto person = args::string(arg, "personId");
  if (!person) return std::unexpected(person.error());
  json::Array out;
  for (const auto& s : frame::ownedSubjects(c.store.visible(), *person))
    out.emplace_back(json::Object{{"id", s.id}, {"path", s.path}});
  return out;
}

MethodResult avatarMethod(Core&, const json::Value& arg) {
  return json::Object{{"initials", frame::avatarInitials(text(arg, "name"))},
                      {"hue", static_cast<long long>(frame::avatarHue(text(arg, "id")))}};
}

// My queue's badge: what My queue lists (its open work and the sent requests
// whose reply awaits the person), so a hidden conversation counts nowhere.
MethodResult railBadgeMethod(Core& c, const json::Value& arg) {
  // countsOnly asks queueScreen for totals only. Its failure passes through as this method's
  // error.
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  QueueScreenRequest request;
  request.now = *now;
  request.countsOnly = true;
  auto queue = queueScreen(c.store.visible(), request, c.host);
  if (!queue) return std::unexpected(queue.error());
  return json::Object{{"open", static_cast<long long>(queue->total)}};
}

// Each method name maps to its handler, and the entries are listed in name order.
constexpr Method kMethods[] = {
    {"frame.avatar", avatarMethod},
    {"frame.destination", destinationMethod},
    {"frame.notTyping", notTypingMethod},
    {"frame.ownedSubjects", ownedSubjectsMethod},
    {"frame.placeText", placeTextMethod},
    {"frame.railBadge", railBadgeMethod},
    {"frame.requireMember", requireMemberMethod},
    {"frame.restorePlace", restorePlaceMethod},
    {"frame.screen", screenMethod},
    {"frame.search", searchMethod},
    {"frame.setSubjectOwners", setSubjectOwnersMethod},
    {"frame.shortcut", shortcutMethod},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the program's lifetime.
std::span<const Method> frameMethods() { return kMethods; }

}  // namespace veltrin
