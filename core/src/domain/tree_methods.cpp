// The subject tree, suggested subjects and the read rules at the core boundary.
#include "domain/method_args.hpp"
#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/suggestions.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/routing/rank.hpp"

namespace veltrin::domain::methods {

namespace {

// Serialises the areas in the order given.
json::Value areasJson(const std::vector<Area>& areas) { return listToJson(areas); }

// An absent string becomes JSON null on the wire.
json::Value orNull(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(nullptr); }

// A missing suggestion becomes JSON null.
json::Value suggestionJson(const std::optional<SubjectSuggestion>& s) {
  return s ? toJson(*s) : json::Value(nullptr);
}

// ---- Tree queries ----

MethodResult children(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(parent, args::optionalString(arg, "parentId"));
  // When the parentId optional is empty, childrenOf returns the live top-level areas.
  return areasJson(childrenOf(*areas, *parent));
}

MethodResult leaf(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  // Unknown ids answer true, because isLeaf finds no live child for them.
  return isLeaf(*areas, *id);
}

MethodResult ancestors(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  return areasJson(ancestorsOf(*areas, *id));
}

MethodResult descendants(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  return areasJson(descendantsOf(*areas, *id));
}

MethodResult depth(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  // Top-level and unknown ids both give 1.
  return depthOf(*areas, *id);
}

MethodResult path(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  VELTRIN_TRY(separator, args::optionalString(arg, "separator"));
  // Without a separator argument the path is joined with PATH_SEPARATOR.
  return subjectPath(*areas, *id, separator->value_or(std::string(PATH_SEPARATOR)));
}

MethodResult parentPath(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(id, args::string(arg, "areaId"));
  return parentPathOf(*areas, *id);
}

// {areas, own: {areaId: number}}: missing figures count as 0.
MethodResult rollupMethod(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  const json::Value* own = arg.get("own");
  // Rejects a missing or non-object `own` before any walk.
  if (!own || !own->isObject()) return std::unexpected(std::string("Argument `own` must be an object."));
  auto totals = rollup(*areas, [&](const std::string& id) {
    const json::Value* v = own->get(id);
    // Entries that are not numbers count as 0, like missing ones.
    return v && v->isNumber() ? *v->asNumber() : 0.0;
  });
  json::Object out;
  for (const Area& a : *areas)
    if (auto it = totals.find(a.id); it != totals.end() && !out.contains(a.id)) {
      double total = it->second;
      // Whole totals stay integers on the wire.
      if (total == static_cast<double>(static_cast<long long>(total)))
        out.append(a.id, static_cast<long long>(total));
      else
        out.append(a.id, total);
    }
  return out;
}

MethodResult byPathMethod(Core& core, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  // The locale read by locale(arg) is passed to host collation for ordering.
  return areasJson(byPath(*areas, core.host, locale(arg)));
}

MethodResult leaves(Core& core, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  return areasJson(leafSubjects(*areas, core.host, locale(arg)));
}

MethodResult parents(Core& core, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(moving, args::optionalString(arg, "movingId"));
  // An empty movingId optional asks for parents of a new subject, with a subtree height of 1.
  return areasJson(parentChoices(*areas, *moving, core.host, locale(arg)));
}

// ---- Suggested subjects ----

MethodResult clean(Core& core, const json::Value& arg) {
  const json::Value* raw = arg.get("raw");
  // A missing `raw` is cleaned as a default JSON value. A failed clean answers null.
  return orNull(cleanRawSuggestionName(raw ? *raw : json::Value(), core.host));
}

MethodResult similar(Core& core, const json::Value& arg) {
  VELTRIN_TRY(a, args::string(arg, "a"));
  VELTRIN_TRY(b, args::string(arg, "b"));
  return similarSubjectNames(*a, *b, core.host);
}

MethodResult suggestionParentsMethod(Core&, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  return areasJson(suggestionParents(*areas));
}

MethodResult valid(Core& core, const json::Value& arg) {
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(sourceName, args::string(arg, "source"));
  // The source must match a known SuggestionSource wire name, or the call fails and echoes the
  // given name.
  auto source = fromWireName<SuggestionSource>(*sourceName);
  if (!source) return std::unexpected("Unknown suggestion source: " + *sourceName);
  const json::Value* name = arg.get("name");
  const json::Value* parent = arg.get("parentId");
  // A missing name or parentId is passed on as a default JSON value and judged by validSuggestion.
  return suggestionJson(validSuggestion(name ? *name : json::Value(), parent ? *parent : json::Value(), *areas,
                                        *source, core.host));
}

MethodResult live(Core& core, const json::Value& arg) {
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  // Answers null when the item has no stored suggestion, is neither waiting for a subject nor in a
  // live catch-all, or its suggestion no longer validates.
  return suggestionJson(liveSuggestion(*item, *areas, core.host));
}

MethodResult basic(Core& core, const json::Value& arg) {
  VELTRIN_TRY(body, args::string(arg, "body"));
  VELTRIN_TRY(language, args::string(arg, "language"));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  // Answers null when no keyword row matches, or when the first matching row's name is not valid
  // here.
  return suggestionJson(basicSuggestion(*body, *language, *areas, core.host));
}

json::Value offerJson(const SuggestionOffer& offer) {
  // The role is written as "sender" or "sorter", the two names offerArg reads back. An absent
  // parent path or catch-all name becomes null.
  return json::Object{{"suggestion", toJson(offer.suggestion)},
                      {"role", offer.role == SuggestionRole::sender ? "sender" : "sorter"},
                      {"parentPath", orNull(offer.parentPath)},
                      {"catchAllName", orNull(offer.catchAllName)}};
}

// Reads back what offerJson writes. A missing or null `offer` gives an empty optional rather than
// an error, so each caller decides whether one is required.
args::Got<std::optional<SuggestionOffer>> offerArg(const json::Value& arg) {
  const json::Value* v = arg.get("offer");
  if (!v || v->isNull()) return std::optional<SuggestionOffer>();
  if (!v->isObject()) return std::unexpected(std::string("Argument `offer` must be an object or null."));
  SuggestionOffer offer;
  VELTRIN_TRY(suggestion, record<SubjectSuggestion>(*v, "suggestion"));
  offer.suggestion = std::move(*suggestion);
  VELTRIN_TRY(role, args::string(*v, "role"));
  // Any role other than the two known names is rejected.
  if (*role != "sender" && *role != "sorter") return std::unexpected("Unknown suggestion role: " + *role);
  offer.role = *role == "sender" ? SuggestionRole::sender : SuggestionRole::sorter;
  VELTRIN_TRY(parentPath, args::optionalString(*v, "parentPath"));
  VELTRIN_TRY(catchAllName, args::optionalString(*v, "catchAllName"));
  offer.parentPath = *parentPath;
  offer.catchAllName = *catchAllName;
  return std::optional<SuggestionOffer>(std::move(offer));
}

MethodResult offer(Core& core, const json::Value& arg) {
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(people, records<Person>(arg, "people"));
  VELTRIN_TRY(me, args::string(arg, "meId"));
  auto o = suggestionOffer(*item, *areas, *people, *me, core.host);
  // Null means the caller has no suggestion they can act on for this item.
  return o ? offerJson(*o) : json::Value(nullptr);
}

MethodResult likely(Core&, const json::Value& arg) {
  VELTRIN_TRY(o, offerArg(arg));
  // likelyOwners needs an offer, so a null offer is an error here, unlike in journey.
  if (!*o) return std::unexpected(std::string("Argument `offer` must be an object."));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(people, records<Person>(arg, "people"));
  VELTRIN_TRY(me, args::string(arg, "meId"));
  json::Array out;
  for (std::string& id : likelyOwners(**o, *areas, *people, *me)) out.push_back(std::move(id));
  return out;
}

MethodResult ownerIds(Core&, const json::Value& arg) {
  const json::Value* c = arg.get("choice");
  if (!c || !c->isObject()) return std::unexpected(std::string("Argument `choice` must be an object."));
  // personId is read only for kind "person"; the other kinds ignore it.
  VELTRIN_TRY(kind, args::string(*c, "kind"));
  VELTRIN_TRY(me, args::string(arg, "meId"));
  OwnerChoice choice;
  if (*kind == "me") {
    choice.kind = OwnerChoice::Kind::me;
  } else if (*kind == "person") {
    VELTRIN_TRY(person, args::string(*c, "personId"));
    choice = {OwnerChoice::Kind::person, *person};
  } else if (*kind == "nobody") {
    choice.kind = OwnerChoice::Kind::nobody;
  } else {
    return std::unexpected("Unknown owner choice: " + *kind);
  }
  json::Array out;
  for (std::string& id : ownerIdsFor(choice, *me)) out.push_back(std::move(id));
  return out;
}

MethodResult journey(Core&, const json::Value& arg) {
  // The item may be absent, in which case journeyPlan returns its default plan.
  VELTRIN_TRY(item, optionalRecord<Item>(arg, "item"));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  VELTRIN_TRY(o, offerArg(arg));
  JourneyPlan plan = journeyPlan(*item ? &**item : nullptr, *areas, *o);
  // Each kind sends only its own fields. suggest writes null for an absent landing area or parent.
  switch (plan.kind) {
    case JourneyPlan::Kind::wait: return json::Object{{"kind", "wait"}};
    case JourneyPlan::Kind::land: return json::Object{{"kind", "land"}, {"target", plan.target}};
    case JourneyPlan::Kind::suggest:
      return json::Object{{"kind", "suggest"},
                          {"restOn", plan.restOn},
                          {"landOn", orNull(plan.landOn)},
                          {"name", plan.name},
                          {"parentId", orNull(plan.parentId)}};
  }
  // Reached only for a kind outside the three handled.
  return json::Value(nullptr);
}

// {text, items, events, people, now, excludeItemId?}: similar work is judged
// by the router's own measure.
MethodResult historyOwners(Core& core, const json::Value& arg) {
  VELTRIN_TRY(text, args::string(arg, "text"));
  VELTRIN_TRY(items, records<Item>(arg, "items"));
  VELTRIN_TRY(events, records<ItemEvent>(arg, "events"));
  VELTRIN_TRY(people, records<Person>(arg, "people"));
  const json::Value* nowArg = arg.get("now");
  std::optional<std::int64_t> now;
  // `now` may be milliseconds or an ISO instant. A string that fails to parse leaves it unset, and
  // the call then fails.
  if (nowArg && nowArg->isNumber()) now = nowArg->asInteger();
  if (nowArg && nowArg->isString())
    if (auto ms = parseInstant(*nowArg->asString())) now = *ms;
  if (!now) return std::unexpected(std::string("Argument `now` must be an ISO instant or milliseconds."));
  VELTRIN_TRY(exclude, args::optionalString(arg, "excludeItemId"));
  const Host& host = core.host;
  // Wraps the router's similarWork with the host so historyOwnersFrom gets a plain two-string
  // predicate.
  auto similar = [&host](std::string_view a, std::string_view b) { return routing::similarWork(a, b, host); };
  auto owners = historyOwnersFrom(*text, *items, *events, *people, *now, exclude->value_or(""), similar, host);
  return listToJson(owners);
}

// ---- Read rules ----

MethodResult readArea(Core&, const json::Value& arg) {
  VELTRIN_TRY(area, record<Area>(arg, "area"));
  VELTRIN_TRY(person, record<Person>(arg, "person"));
  // Answers whether the person may read the area, as canReadArea decides.
  return canReadArea(*area, *person);
}

MethodResult readItem(Core&, const json::Value& arg) {
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(personId, args::string(arg, "personId"));
  VELTRIN_TRY(people, records<Person>(arg, "people"));
  VELTRIN_TRY(areas, records<Area>(arg, "areas"));
  // The people and areas lists are passed along so canReadItem can judge the reader against them.
  return canReadItem(*item, *personId, *people, *areas);
}

}  // namespace

std::span<const Method> treeMethods() {
  // Maps each wire name to a handler defined here. The table is kept in alphabetical order of name
  // and built once.
  static constexpr Method kMethods[] = {
      {"domain.ancestorsOf", ancestors},
      {"domain.basicSuggestion", basic},
      {"domain.byPath", byPathMethod},
      {"domain.canReadArea", readArea},
      {"domain.canReadItem", readItem},
      {"domain.childrenOf", children},
      {"domain.cleanSuggestionName", clean},
      {"domain.depthOf", depth},
      {"domain.descendantsOf", descendants},
      {"domain.historyOwnersFrom", historyOwners},
      {"domain.isLeaf", leaf},
      {"domain.journeyPlan", journey},
      {"domain.leafSubjects", leaves},
      {"domain.likelyOwners", likely},
      {"domain.liveSuggestion", live},
      {"domain.ownerIdsFor", ownerIds},
      {"domain.parentChoices", parents},
      {"domain.parentPathOf", parentPath},
      {"domain.rollup", rollupMethod},
      {"domain.similarSubjectNames", similar},
      {"domain.subjectPath", path},
      {"domain.suggestionOffer", offer},
      {"domain.suggestionParents", suggestionParentsMethod},
      {"domain.validSuggestion", valid},
  };
  return kMethods;
}

}  // namespace veltrin::domain::methods
