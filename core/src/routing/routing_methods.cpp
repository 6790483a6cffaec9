// Routing at the core boundary. Records travel in their wire form; instants
// are accepted as ISO strings or milliseconds.
#include <map>

#include "boundary/text_args.hpp"
#include "time/time_args.hpp"
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/routing/evidence.hpp"
#include "veltrin/routing/features.hpp"
#include "veltrin/routing/rank.hpp"
#include "veltrin/routing/route.hpp"

namespace veltrin {

using domain::Area;
using domain::RoutingExample;

namespace {

// Reads a required list under `key`. Both a missing key and a parse error become messages that
// name the key.
template <class R>
args::Got<std::vector<R>> records(const json::Value& arg, std::string_view key) {
  const json::Value* value = arg.get(key);
  if (!value) return std::unexpected("Missing \"" + std::string(key) + "\".");
  auto list = domain::listFromJson<R>(*value);
  if (!list) return std::unexpected("\"" + std::string(key) + "\": " + list.error());
  return list;
}

// Absent or null reads as no examples.
args::Got<std::vector<RoutingExample>> optionalExamples(const json::Value& arg, std::string_view key) {
  const json::Value* value = arg.get(key);
  if (!value || value->isNull()) return std::vector<RoutingExample>{};
  return records<RoutingExample>(arg, key);
}

json::Value stringList(const std::vector<std::string>& list) {
  json::Array out;
  for (const auto& s : list) out.emplace_back(s);
  return out;
}

// Field names here are the wire form that callers of semanticRank read.
json::Value rankedJson(const routing::RankedSubject& s) {
  return json::Object{{"areaId", s.areaId},
                      {"score", s.score},
                      {"reason", routing::reasonName(s.reason)},
                      {"conflicting", s.conflicting},
                      {"evidenceConflict", s.evidenceConflict}};
}

// An absent value becomes a default-constructed JSON value.
json::Value optionalString(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(); }

json::Value routeJson(const routing::RouteResult& r) {
  // Left default-constructed when there is no question.
  json::Value question;
  if (r.clarifyingQuestion) {
    json::Array options;
    for (const auto& o : r.clarifyingQuestion->options)
      options.emplace_back(json::Object{{"label", o.label}, {"areaId", o.areaId}});
    question = json::Object{{"question", r.clarifyingQuestion->question}, {"options", std::move(options)}};
  }
  return json::Object{{"type", domain::wireName(r.type)},
                      {"areaId", optionalString(r.areaId)},
                      {"ownerId", optionalString(r.ownerId)},
                      {"fallbackId", optionalString(r.fallbackId)},
                      {"dueAt", optionalString(r.dueAt)},
                      {"dueIsInferred", r.dueIsInferred},
                      {"confidence", r.confidence},
                      {"explanation", r.explanation},
                      {"clarifyingQuestion", std::move(question)}};
}

MethodResult featuresMethod(Core& core, const json::Value& arg) {
  auto text = args::text(arg, "text");
  if (!text) return std::unexpected(text.error());
  auto f = routing::features(*text, core.host);
  return json::Value(json::Object{{"clean", f.clean}, {"tokens", stringList(f.tokens)}, {"negated", f.negated}});
}

MethodResult classifyMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  return json::Value(domain::wireName(routing::classify(*body, core.host)));
}

// Areas are ranked as given, without the live-leaf filtering that route applies.
MethodResult semanticRankMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  auto areas = records<Area>(arg, "areas");
  if (!areas) return std::unexpected(areas.error());
  auto examples = optionalExamples(arg, "examples");
  if (!examples) return std::unexpected(examples.error());
  json::Array out;
  for (const auto& s : routing::semanticRank(*body, *areas, *examples, core.host)) out.push_back(rankedJson(s));
  return json::Value(std::move(out));
}

MethodResult scoreAreaMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  const json::Value* areaJson = arg.get("area");
  // Takes a single area object, unlike the other methods, which take lists.
  if (!areaJson) return std::unexpected(std::string("Missing \"area\"."));
  auto area = domain::fromJson<Area>(*areaJson);
  if (!area) return std::unexpected("\"area\": " + area.error());
  auto examples = optionalExamples(arg, "examples");
  if (!examples) return std::unexpected(examples.error());
  return json::Value(routing::scoreArea(*body, *area, *examples, core.host));
}

MethodResult similarityMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  auto known = args::text(arg, "knownBody");
  if (!known) return std::unexpected(known.error());
  return json::Value(routing::routingSimilarity(*body, *known, core.host));
}

MethodResult similarWorkMethod(Core& core, const json::Value& arg) {
  auto a = args::text(arg, "a");
  if (!a) return std::unexpected(a.error());
  auto b = args::text(arg, "b");
  if (!b) return std::unexpected(b.error());
  return json::Value(routing::similarWork(*a, *b, core.host));
}

MethodResult selectExamplesMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  // Here examples are required, unlike in semanticRank and scoreArea.
  auto examples = records<RoutingExample>(arg, "examples");
  if (!examples) return std::unexpected(examples.error());
  return domain::listToJson(routing::selectRoutingExamples(*body, *examples, core.host));
}

MethodResult scopedExamplesMethod(Core& core, const json::Value& arg) {
  auto examples = records<RoutingExample>(arg, "examples");
  if (!examples) return std::unexpected(examples.error());
  auto companyId = args::string(arg, "companyId");
  if (!companyId) return std::unexpected(companyId.error());
  auto ids = args::array(arg, "activeAreaIds");
  if (!ids) return std::unexpected(ids.error());
  std::vector<std::string> active;
  for (const auto& id : **ids) {
    // One non-string id fails the whole call.
    if (!id.isString()) return std::unexpected(std::string("\"activeAreaIds\" must hold strings."));
    active.push_back(*id.asString());
  }
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  // The body is optional and is passed on to the scoping.
  auto body = args::optionalText(arg, "body");
  if (!body) return std::unexpected(body.error());
  return domain::listToJson(routing::scopedRoutingExamples(*examples, *companyId, active, *now, *body, core.host));
}

// The handler ignores the core and returns the whole updated list.
MethodResult recordExampleMethod(Core&, const json::Value& arg) {
  auto examples = records<RoutingExample>(arg, "examples");
  if (!examples) return std::unexpected(examples.error());
  const json::Value* evidenceJson = arg.get("evidence");
  if (!evidenceJson) return std::unexpected(std::string("Missing \"evidence\"."));
  auto evidence = domain::fromJson<RoutingExample>(*evidenceJson);
  if (!evidence) return std::unexpected("\"evidence\": " + evidence.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  return domain::listToJson(routing::recordRoutingExample(std::move(*examples), std::move(*evidence), *now));
}

// `people`: objects with `id` and `name` (full person records serve).
args::Got<std::map<std::string, std::string, std::less<>>> ownerNames(const json::Value& arg) {
  std::map<std::string, std::string, std::less<>> names;
  const json::Value* people = arg.get("people");
  // With no people, every owner name lookup misses, and route then says "someone".
  if (!people || people->isNull()) return names;
  if (!people->isArray()) return std::unexpected(std::string("\"people\" must be an array."));
  for (const auto& p : *people->asArray()) {
    const json::Value* id = p.get("id");
    const json::Value* name = p.get("name");
    if (!id || !id->isString() || !name || !name->isString())
      return std::unexpected(std::string("Each of \"people\" needs a string \"id\" and \"name\"."));
    // emplace keeps the first name when an id repeats.
    names.emplace(*id->asString(), *name->asString());
  }
  return names;
}

MethodResult routeMethod(Core& core, const json::Value& arg) {
  auto body = args::text(arg, "body");
  if (!body) return std::unexpected(body.error());
  auto areas = records<Area>(arg, "areas");
  if (!areas) return std::unexpected(areas.error());
  auto names = ownerNames(arg);
  if (!names) return std::unexpected(names.error());
  std::optional<routing::Learning> learning;
  // Absent or null means no learning. When it is present, scope, examples and now are all
  // required, and errors are prefixed with "learning".
  if (const json::Value* l = arg.get("learning"); l && !l->isNull()) {
    auto scope = args::string(*l, "scope");
    if (!scope) return std::unexpected("\"learning\": " + scope.error());
    auto examples = records<RoutingExample>(*l, "examples");
    if (!examples) return std::unexpected("\"learning\": " + examples.error());
    auto now = args::instant(*l, "now");
    if (!now) return std::unexpected("\"learning\": " + now.error());
    learning = routing::Learning{*scope, std::move(*examples), *now};
  }
  // The transparent comparator lets the string_view id be looked up without building a string.
  auto ownerNameOf = [&](std::string_view id) -> std::optional<std::string> {
    auto it = names->find(id);
    return it == names->end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  return routeJson(routing::route(*body, *areas, ownerNameOf, learning, core.host));
}

// Maps each wire method name to its handler, listed alphabetically.
constexpr Method kMethods[] = {
    {"classify", classifyMethod},
    {"recordRoutingExample", recordExampleMethod},
    {"route", routeMethod},
    {"routingFeatures", featuresMethod},
    {"routingSimilarity", similarityMethod},
    {"scopedRoutingExamples", scopedExamplesMethod},
    {"scoreArea", scoreAreaMethod},
    {"selectRoutingExamples", selectExamplesMethod},
    {"semanticRank", semanticRankMethod},
    {"similarWork", similarWorkMethod},
};

}  // namespace

// Returns a view over the static table.
std::span<const Method> routingMethods() { return kMethods; }

}  // namespace veltrin
