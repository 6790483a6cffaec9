// The onboarding rules at the core boundary (onboarding.*). Answers carry
// plain JSON the interview and the checklist render directly.
#include <algorithm>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/onboarding/checklist.hpp"
#include "veltrin/onboarding/detailed.hpp"
#include "veltrin/onboarding/interview.hpp"
#include "veltrin/onboarding/result.hpp"
#include "veltrin/onboarding/tree.hpp"
#include "veltrin/onboarding/workspace.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin {

namespace {

using namespace onboarding;

// Collects the string items of the array at key; a missing key or non-array gives an empty list,
// and non-string items are dropped silently.
std::vector<std::string> strings(const json::Value& arg, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* list = arg.get(key);
  if (list && list->isArray())
    for (const json::Value& v : *list->asArray())
      if (v.isString()) out.push_back(*v.asString());
  return out;
}

json::Value stringArray(const std::vector<std::string>& list) {
  json::Array out;
  for (const std::string& s : list) out.push_back(json::Value(s));
  return out;
}

// Each subject becomes name, group (null when absent) and its subjectKey, the same key dayOneMap
// dedupes on.
json::Value subjectsJson(std::span<const SetupSubject> subjects) {
  json::Array out;
  for (const SetupSubject& s : subjects)
    out.push_back(json::Object{{"name", json::Value(s.name)},
                               {"group", s.group ? json::Value(*s.group) : json::Value()},
                               {"key", json::Value(subjectKey(s))}});
  return out;
}

// A missing or non-string value reads as the empty string, so callers cannot tell absent from
// empty.
std::string text(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->isString() ? *v->asString() : std::string();
}

// A missing value, or one with no boolean reading, is false.
bool flag(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->asBool().value_or(false);
}

// The industry argument must be a string or its error is returned. An unrecognized key falls back
// to Industry::other instead of failing, and the answer names the industry actually used.
MethodResult templateMethod(Core&, const json::Value& arg) {
  auto key = args::string(arg, "industry");
  if (!key) return std::unexpected(key.error());
  Industry industry = industryFromKey(*key).value_or(Industry::other);
  const std::string language = text(arg, "language");
  json::Array subjects, examples;
  for (std::string_view s : templateSubjects(industry, language)) subjects.push_back(json::Value(s));
  for (std::string_view s : exampleRequests(industry, language)) examples.push_back(json::Value(s));
  return json::Object{{"industry", json::Value(industryKey(industry))},
                      {"subjects", std::move(subjects)},
                      {"examples", std::move(examples)}};
}

MethodResult addBrandsMethod(Core& c, const json::Value& arg) {
  // Known brands come from "brands" and new text from "typed"; the answer is the merged list.
  return stringArray(addBrands(strings(arg, "brands"), text(arg, "typed"), c.host));
}

MethodResult draftTextMethod(Core&, const json::Value& arg) {
  auto t = draftText(text(arg, "description"), text(arg, "companyName"), strings(arg, "brands"));
  // Null when draftText declines, as it does for a description that is too short.
  return t ? json::Value(*t) : json::Value();
}

MethodResult keptDraftMethod(Core&, const json::Value& arg) {
  // The subjects are wrapped as the "drafted" field of an otherwise empty object, so
  // companyAnswersFromJson parses them as on the company screen. A missing list is passed as null,
  // and any parse error is returned.
  auto answers = companyAnswersFromJson(json::Object{{"drafted", arg.get("subjects") ? *arg.get("subjects") : json::Value()}});
  if (!answers) return std::unexpected(answers.error());
  return subjectsJson(answers->drafted);
}

// What the company screen shows and allows: Continue, the day-one map, the guessed industry.
MethodResult companyMethod(Core& c, const json::Value& arg) {
  auto answers = companyAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  // The map uses the answered industry, or Industry::other when none. guessedIndustry is computed
  // from the description and drafted names whether or not an industry was answered.
  std::vector<SetupSubject> map =
      dayOneMap(answers->brands, answers->drafted, answers->industry.value_or(Industry::other), answers->language, c.host);
  std::vector<std::string> draftedNames;
  for (const SetupSubject& s : answers->drafted) draftedNames.push_back(s.name);
  return json::Object{{"answered", companyAnswered(*answers)},
                      {"emailWellFormed", wellFormedEmail(answers->ownerEmail)},
                      {"map", subjectsJson(map)},
                      {"guessedIndustry", json::Value(industryKey(guessIndustry(answers->description, draftedNames, c.host)))}};
}

MethodResult growingTimeMethod(Core&, const json::Value& arg) {
  auto n = args::integer(arg, "subjects");
  if (!n) return std::unexpected(n.error());
  // Negative counts are clamped to zero before the size_t cast. Without this, -3 would wrap to a
  // huge count and yield the capped 1800 ms instead of 520.
  return json::Value(static_cast<long long>(growingTimeMs(static_cast<std::size_t>(std::max<std::int64_t>(0, *n)), flag(arg, "reducedMotion"))));
}

MethodResult deliveryMethod(Core& c, const json::Value& arg) {
  std::string zone = text(arg, "timezone");
  // A zone counts as known when the host reports an offset for it at time zero; an empty name is
  // rejected without asking.
  bool known = !zone.empty() && c.host.zoneOffsetMs(zone, 0).has_value();
  std::vector<std::string> windows = strings(arg, "windows");
  json::Array parts;
  // Parts follow the input order, not the sorted order, and an unparsable window gets "morning".
  for (const std::string& w : windows) parts.push_back(json::Value(partOfDay(w)));
  return json::Object{{"valid", validDelivery(known, windows)},
                      {"sorted", stringArray(sortedWindows(windows))},
                      {"parts", std::move(parts)}};
}

MethodResult quickResultMethod(Core& c, const json::Value& arg) {
  auto answers = companyAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  // The same check companyMethod reports as "answered"; here failing it is an error, not a flag.
  if (!companyAnswered(*answers)) return std::unexpected(std::string("The company, your name and a valid email address are needed."));
  return toJson(quickResult(*answers, c.host));
}

MethodResult detailedResultMethod(Core& c, const json::Value& arg) {
  auto answers = detailedAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  // As for the quick result, the company part must be answered before the detailed result is
  // built; the answer also lists owners with no address.
  if (!companyAnswered(answers->company)) return std::unexpected(std::string("The company, your name and a valid email address are needed."));
  return json::Object{{"result", toJson(detailedResult(*answers, c.host))},
                      {"ownersWithoutAddress", stringArray(ownersWithoutAddress(*answers, c.host))}};
}

MethodResult addressesMethod(Core&, const json::Value& arg) {
  std::vector<std::string> valid;
  // Only tokens passing wellFormedEmail are returned, in text order; repeats are kept.
  for (const std::string& a : addressesIn(text(arg, "text")))
    if (wellFormedEmail(a)) valid.push_back(a);
  return stringArray(valid);
}

// Both "result" and "now" are required. The workspace is built and then written into the core's
// store under the given draft key. The revision counters are read afterwards, so they include this
// write; meId is the first person of the setup.
MethodResult setUpWorkspaceMethod(Core& c, const json::Value& arg) {
  const json::Value* given = arg.get("result");
  if (!given) return std::unexpected(std::string("Argument `result` is missing."));
  auto result = resultFromJson(*given);
  if (!result) return std::unexpected(result.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  WorkspaceSetup setup = buildWorkspace(*result, text(arg, "catchAllName"), strings(arg, "catchAllNames"), *now, c.host);
  setUpWorkspace(c.store, setup, text(arg, "draftKey"));
  json::Object out{{"revision", static_cast<long long>(c.store.revision())},
                   {"draftsRevision", static_cast<long long>(c.store.draftsRevision())},
                   {"photoCacheEpoch", static_cast<long long>(c.store.photoCacheEpoch())},
                   {"meId", json::Value(setup.people.front().id)},
                   {"account", json::Value(store::accountOf(c.store.get()))},
                   {"checklist", setup.checklist}};
  return out;
}

// The records of the set-up workspace, for a page that applies them through its store handle.
MethodResult buildWorkspaceMethod(Core& c, const json::Value& arg) {
  const json::Value* given = arg.get("result");
  if (!given) return std::unexpected(std::string("Argument `result` is missing."));
  auto result = resultFromJson(*given);
  if (!result) return std::unexpected(result.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  WorkspaceSetup setup = buildWorkspace(*result, text(arg, "catchAllName"), strings(arg, "catchAllNames"), *now, c.host);
  json::Array people, areas;
  for (const domain::Person& p : setup.people) people.push_back(domain::toJson(p));
  for (const domain::Area& a : setup.areas) areas.push_back(domain::toJson(a));
  // Nothing is written to the store here; the account is composed as kLocalCompanyId, a colon and
  // the first person's id.
  return json::Object{{"people", std::move(people)},
                      {"areas", std::move(areas)},
                      {"settings", domain::toJson(setup.settings)},
                      {"meId", json::Value(setup.people.front().id)},
                      {"account", json::Value(std::string(kLocalCompanyId) + ":" + setup.people.front().id)},
                      {"checklist", setup.checklist}};
}

MethodResult checklistViewMethod(Core&, const json::Value& arg) {
  std::optional<ChecklistState> state;
  // A state that is null, absent or fails to parse is treated as no state rather than as an error.
  if (const json::Value* s = arg.get("state"); s && !s->isNull()) {
    auto parsed = checklistFromJson(*s);
    if (parsed) state = *parsed;
  }
  // ChecklistFacts is filled by position, so these flags must stay in the order of its fields.
  ChecklistFacts facts{flag(arg, "mayManage"), flag(arg, "filtering"), flag(arg, "talksOffered"), flag(arg, "otherJoined"),
                       flag(arg, "hasSession")};
  ChecklistView view = checklistView(state, facts);
  return json::Object{{"shown", view.shown},
                      {"rows", stringArray(view.rows)},
                      {"doneRows", stringArray(view.doneRows)},
                      {"openRow", view.openRow ? json::Value(*view.openRow) : json::Value()},
                      {"allSet", view.allSet}};
}

MethodResult markDoneMethod(Core&, const json::Value& arg) {
  const json::Value* s = arg.get("state");
  // Unlike the checklist view, a missing or unparsable state is an error; a missing one reaches
  // the parser as null.
  auto state = checklistFromJson(s ? *s : json::Value());
  if (!state) return std::unexpected(state.error());
  Marked marked = markDone(*state, text(arg, "key"));
  return json::Object{{"state", toJson(marked.state)}, {"justFinished", marked.justFinished}};
}

// Top-level entries send parentId as null.
json::Value placedJson(const PlacedEntry& p) {
  return json::Object{{"id", json::Value(p.id)},
                      {"parentId", p.parentId ? json::Value(*p.parentId) : json::Value()},
                      {"depth", p.depth},
                      {"tone", p.tone},
                      {"x", p.x},
                      {"y", p.y},
                      {"width", p.width},
                      {"height", p.height}};
}

MethodResult treeLayoutMethod(Core&, const json::Value& arg) {
  auto width = args::number(arg, "width");
  if (!width) return std::unexpected(width.error());
  std::vector<TreeEntry> entries;
  if (const json::Value* list = arg.get("entries"); list && list->isArray())
    for (const json::Value& e : *list->asArray()) {
      // Non-object entries are skipped; a missing id becomes the empty string, and a non-string
      // parentId becomes no parent.
      if (!e.isObject()) continue;
      const json::Value* parent = e.get("parentId");
      entries.push_back({text(e, "id"), parent && parent->isString() ? std::optional(*parent->asString()) : std::nullopt,
                         flag(e, "note")});
    }
  // Narrow is a property of the screen; the column only sets the scale.
  auto viewport = args::number(arg, "viewportWidth");
  bool narrow = (viewport ? *viewport : *width) < kNarrowBelow;
  // The narrow layout is built to the column width and sent at scale 1. The wide one keeps its own
  // size and gets a fitScale factor to fit the column.
  TreeLayout layout = narrow ? narrowLayout(entries, *width) : wideLayout(entries);
  json::Array placed;
  for (const PlacedEntry& p : layout.entries) placed.push_back(placedJson(p));
  return json::Object{{"narrow", narrow},
                      {"root", placedJson(layout.root)},
                      {"entries", std::move(placed)},
                      {"width", layout.width},
                      {"height", layout.height},
                      {"scale", narrow ? 1.0 : fitScale(layout.width, *width)}};
}

MethodResult growDelayMethod(Core&, const json::Value& arg) {
  auto depth = args::integer(arg, "depth");
  auto index = args::integer(arg, "index");
  // depth is checked first, so when both are bad only its error is returned.
  if (!depth) return std::unexpected(depth.error());
  if (!index) return std::unexpected(index.error());
  // Negative indexes are clamped to zero before the size_t cast, so they never wrap to a huge
  // index.
  return json::Value(static_cast<long long>(
      growDelayMs(static_cast<int>(*depth), static_cast<std::size_t>(std::max<std::int64_t>(0, *index)), flag(arg, "first"))));
}

json::Value areasJson(std::span<const SetupArea> areas) {
  json::Array out;
  for (const SetupArea& a : areas) out.push_back(toJson(a));
  return out;
}

// Same shape as each item of subjectsJson.
json::Value subjectJson(const SetupSubject& s) {
  return json::Object{{"name", json::Value(s.name)},
                      {"group", s.group ? json::Value(*s.group) : json::Value()},
                      {"key", json::Value(subjectKey(s))}};
}

// Unlike text, a missing or non-string value stays distinguishable as nullopt.
std::optional<std::string> optionalText(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  return v && v->isString() ? std::optional(*v->asString()) : std::nullopt;
}

// The subjects step: the detailed answers with `search`, `inside`, `more`
// and `suggestFor` (the industry whose template suggests without a draft).
MethodResult subjectsStepMethod(Core& c, const json::Value& arg) {
  auto answers = detailedAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  const CompanyAnswers& a = answers->company;
  // The industry is resolved in order: a suggestFor that industryFromKey recognizes, then the
  // answered industry, then a guess from the description and drafted names. The answer echoes the
  // one used.
  std::optional<Industry> industry = industryFromKey(text(arg, "suggestFor"));
  if (!industry) industry = a.industry;
  if (!industry) {
    std::vector<std::string> names;
    for (const SetupSubject& s : a.drafted) names.push_back(s.name);
    industry = guessIndustry(a.description, names, c.host);
  }
  std::string search = text(arg, "search");
  SubjectsStep step = subjectsStep({.areas = answers->areas,
                                    .drafted = a.drafted,
                                    .industry = *industry,
                                    .language = a.language,
                                    .brands = a.brands,
                                    .founder = a.ownerName,
                                    .search = search,
                                    .inside = optionalText(arg, "inside"),
                                    .more = flag(arg, "more")},
                                   c.host);
  json::Array suggestions;
  for (const SetupSubject& s : step.suggestions) suggestions.push_back(subjectJson(s));
  return json::Object{{"fromDraft", step.fromDraft},
                      {"suggestFor", json::Value(industryKey(*industry))},
                      {"suggestions", std::move(suggestions)},
                      {"moreAvailable", step.moreAvailable},
                      {"addable", step.addable ? subjectJson(*step.addable) : json::Value()},
                      {"places", stringArray(step.places)},
                      {"knownNames", stringArray(step.knownNames)},
                      {"ownedCount", static_cast<long long>(step.ownedCount)}};
}

// One edit of the subjects: `op` is "add" (`name`, `group`), "remove",
// "owners" (`owners`) or "backup" (`backup`), the last three on `key`.
MethodResult editSubjectsMethod(Core& c, const json::Value& arg) {
  auto answers = detailedAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  const std::vector<SetupArea>& areas = answers->areas;
  // The founder comes from the top-level "ownerName" argument, not from the parsed answers.
  std::string founder = text(arg, "ownerName");
  std::string op = text(arg, "op");
  std::string key = text(arg, "key");
  // Each op returns the whole updated area list, not just the changed subject.
  if (op == "add") return areasJson(addSubject(areas, {text(arg, "name"), optionalText(arg, "group")}, founder, c.host));
  if (op == "remove") return areasJson(removeSubject(areas, key, c.host));
  if (op == "owners") return areasJson(setOwners(areas, key, strings(arg, "owners"), founder, c.host));
  if (op == "backup") return areasJson(setBackup(areas, key, text(arg, "backup"), founder, c.host));
  // Any other op, a missing one included, is an error naming it.
  return std::unexpected("Unknown subject edit `" + op + "`.");
}

MethodResult teamStepMethod(Core& c, const json::Value& arg) {
  auto answers = detailedAnswersFromJson(arg);
  if (!answers) return std::unexpected(answers.error());
  // Each owner row carries name, email, whether an address is known and its offers; unclaimed and
  // alone pass through from teamStep.
  TeamStep team = teamStep(*answers, c.host);
  json::Array owners;
  for (const TeamRow& row : team.owners)
    owners.push_back(json::Object{{"name", json::Value(row.name)},
                                  {"email", json::Value(row.email)},
                                  {"hasAddress", row.hasAddress},
                                  {"offers", stringArray(row.offers)}});
  return json::Object{{"owners", std::move(owners)}, {"unclaimed", stringArray(team.unclaimed)}, {"alone", team.alone}};
}

// Maps each public method name to its handler. onboardingMethods hands out a span over this static
// table, which stays valid for the whole program.
constexpr Method kMethods[] = {
    {"onboarding.template", templateMethod},
    {"onboarding.addBrands", addBrandsMethod},
    {"onboarding.draftText", draftTextMethod},
    {"onboarding.keptDraft", keptDraftMethod},
    {"onboarding.company", companyMethod},
    {"onboarding.growingTime", growingTimeMethod},
    {"onboarding.delivery", deliveryMethod},
    {"onboarding.quickResult", quickResultMethod},
    {"onboarding.detailedResult", detailedResultMethod},
    {"onboarding.addresses", addressesMethod},
    {"onboarding.subjectsStep", subjectsStepMethod},
    {"onboarding.editSubjects", editSubjectsMethod},
    {"onboarding.teamStep", teamStepMethod},
    {"onboarding.setUpWorkspace", setUpWorkspaceMethod},
    {"onboarding.buildWorkspace", buildWorkspaceMethod},
    {"onboarding.checklistView", checklistViewMethod},
    {"onboarding.markDone", markDoneMethod},
    {"onboarding.treeLayout", treeLayoutMethod},
    {"onboarding.growDelay", growDelayMethod},
};

}  // namespace

std::span<const Method> onboardingMethods() { return kMethods; }

}  // namespace veltrin
