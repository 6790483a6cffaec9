// Subjects for an item at the core boundary: the subject choice and the
// suggested-subject card as view-models, and the local workspace's changes as
// answers the page applies through its store (an item with its events, or a
// patch), so the page's listeners and saving see them like any change.
// View-models read the visible state; changes are planned on the whole state
// so a patch never drops what the person cannot see.
#include <algorithm>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/item/subject_choice.hpp"
#include "veltrin/item/subject_creation.hpp"
#include "veltrin/item/suggestion_card.hpp"

namespace veltrin {

namespace subjects = item::subjects;

namespace {

using domain::Item;

// An absent value becomes JSON null rather than an empty string.
json::Value orNull(const std::optional<std::string>& value) { return value ? json::Value(*value) : json::Value(); }

json::Value stringList(const std::vector<std::string>& list) {
  json::Array out;
  for (const std::string& s : list) out.emplace_back(s);
  return out;
}

// Lenient list reader: a missing key or non-array gives an empty list, and non-string entries are
// skipped, not refused.
std::vector<std::string> strings(const json::Value& arg, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* list = arg.get(key);
  if (!list || !list->isArray()) return out;
  for (const json::Value& v : *list->asArray())
    if (v.isString()) out.push_back(*v.asString());
  return out;
}

// Linear search by id; null when no item matches.
const Item* findItem(const store::State& state, std::string_view id) {
  auto it = std::ranges::find(*state.items, id, &Item::id);
  return it == state.items->end() ? nullptr : &*it;
}

// A missing or non-string query reads as empty, which the searches treat as no filter.
std::string queryOf(const json::Value& arg) {
  const json::Value* q = arg.get("query");
  return q && q->isString() ? *q->asString() : std::string();
}

json::Value transitionJson(const domain::Transition& t) {
  json::Array events;
  for (const auto& e : t.events) events.push_back(domain::toJson(e));
  return json::Object{{"item", domain::toJson(t.item)}, {"events", std::move(events)}};
}

// The kind name is picked by the enum's underlying value (0 "done", 1 "write", 2 "refused"); empty
// areaId, empty refusal and a missing patch become null.
json::Value stepJson(const subjects::CreationStep& step) {
  constexpr std::string_view kinds[] = {"done", "write", "refused"};
  json::Object out{{"kind", std::string(kinds[static_cast<std::size_t>(step.kind)])},
                   {"areaId", step.areaId.empty() ? json::Value() : json::Value(step.areaId)},
                   {"refusal", step.refusal.empty() ? json::Value() : json::Value(step.refusal)}};
  out.append("patch", step.patch ? json::Value(*step.patch) : json::Value());
  return out;
}

MethodResult choiceMethod(Core& c, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  const store::State& visible = c.store.visible();
  const Item* item = findItem(visible, *itemId);
  // Null, not an error, when the item is not visible or needs no subject, so the page simply shows
  // no choice.
  if (!item || !subjects::needsSubject(*item)) return json::Value();

  json::Array groups;
  for (const auto& group : subjects::searchSubjects(visible, queryOf(arg), c.host)) {
    json::Array options;
    for (const auto& s : group.subjects) {
      json::Array owners;
      for (const auto& name : s.ownerNames) owners.push_back(orNull(name));
      options.push_back(json::Object{{"id", s.id}, {"name", s.name}, {"path", s.path}, {"ownerNames", std::move(owners)}});
    }
    groups.push_back(json::Object{{"parentPath", group.parentPath}, {"subjects", std::move(options)}});
  }
  json::Value catchAll;
  if (auto choice = subjects::catchAllChoice(visible))
    catchAll = json::Object{{"kind", choice->kind == subjects::CatchAllChoice::Kind::keep ? "keep" : "handTo"},
                            {"areaId", choice->areaId},
                            {"name", choice->name},
                            {"ownerNames", stringList(choice->ownerNames)}};
  json::Value creation;
  // The creation record is read from the whole state, not the visible one.
  if (auto record = subjects::creationRecord(c.store.get(), *itemId)) creation = subjects::toJson(*record);
  const domain::Person* sender = store::findPerson(visible, item->senderId);
  return json::Object{{"mayChoose", subjects::mayChooseSubject(*item, visible.meId)},
                      {"senderName", sender ? json::Value(sender->name) : json::Value()},
                      {"catchAll", std::move(catchAll)},
                      {"groups", std::move(groups)},
                      {"mayCreate", subjects::mayCreateSubjectFor(visible, *item)},
                      {"creation", std::move(creation)}};
}

// Works on the whole state so the planned transition keeps what the person cannot see; a missing
// item fails with the only-the-sender message.
MethodResult chooseMethod(Core& c, const json::Value& arg) {
  auto in = args::all(args::string(arg, "itemId"), args::string(arg, "areaId"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [itemId, areaId, now] = *in;
  const store::State& state = c.store.get();
  const Item* item = findItem(state, itemId);
  if (!item) return std::unexpected(std::string(subjects::ONLY_SENDER_CHOOSES));
  const json::Value* suggested = arg.get("suggested");
  // suggested counts only when present and a boolean true; the third field is always false here.
  subjects::RouteChoice choice{areaId, suggested && suggested->asBool().value_or(false), false};
  auto routed = subjects::chooseSubjectLocally(state, c.host, *item, choice, now);
  if (!routed) return std::unexpected(routed.error());
  return transitionJson(*routed);
}

// Fields that are absent or not strings stay default, so an incomplete form still yields a draft
// to check.
subjects::SubjectDraft draftOf(const json::Value& arg) {
  subjects::SubjectDraft draft;
  if (const json::Value* id = arg.get("id"); id && id->isString()) draft.id = *id->asString();
  if (const json::Value* name = arg.get("name"); name && name->isString()) draft.name = *name->asString();
  draft.ownerIds = strings(arg, "ownerIds");
  return draft;
}

// The create form's live check: the sentence the draft breaks, and the
// top-level subject of that name the person could use instead.
MethodResult checkDraftMethod(Core& c, const json::Value& arg) {
  const store::State& state = c.store.get();
  subjects::SubjectDraft draft = draftOf(arg);
  // problem is the sentence the draft breaks, or empty when it breaks none.
  auto problem = subjects::draftProblem(state, draft, c.host);
  json::Value existing;
  if (const domain::Area* same = subjects::topLevelNamed(state, draft.name, c.host))
    existing = json::Object{{"id", same->id}, {"name", same->name}};
  return json::Object{{"problem", orNull(problem)}, {"existing", std::move(existing)}};
}

// People the create form offers as owners: active members matching the
// query by name or e-mail, and anyone already chosen (so a deactivated one can
// be unchecked).
MethodResult ownerCandidatesMethod(Core& c, const json::Value& arg) {
  const store::State& visible = c.store.visible();
  // Only members of the visible state's company are offered.
  const std::string company = store::companyOf(visible);
  // Query and names are lowercased by the same host call, so matching is a case-insensitive
  // substring test; an empty query matches everyone.
  const std::string needle = c.host.lower(domain::trimScript(queryOf(arg)));
  const std::vector<std::string> chosen = strings(arg, "chosen");
  json::Array out;
  for (const domain::Person& p : *visible.people) {
    if (p.companyId != company || domain::membershipOf(p) != domain::MembershipKind::member) continue;
    const bool isChosen = std::ranges::find(chosen, p.id) != chosen.end();
    const bool active = store::isActive(p);
    // Inactive people show only when already chosen, and chosen people show even if they don't
    // match the query.
    if (!active && !isChosen) continue;
    const bool matches = needle.empty() || c.host.lower(p.name).find(needle) != std::string::npos ||
                         c.host.lower(p.email).find(needle) != std::string::npos;
    if (!matches && !isChosen) continue;
    // pending is true only when the extra field invitationPending holds boolean true.
    const json::Value* pending = p.extra.find("invitationPending");
    out.push_back(json::Object{{"id", p.id},
                               {"name", p.name},
                               {"email", p.email},
                               {"active", active},
                               {"pending", pending && pending->asBool().value_or(false)},
                               {"me", p.id == visible.meId}});
  }
  return json::Value(std::move(out));
}

MethodResult beginCreationMethod(Core& c, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  // The step reports done, write with a patch, or refused with its sentence.
  return stepJson(subjects::beginCreation(c.store.get(), *itemId, draftOf(arg), c.host));
}

MethodResult finishCreationMethod(Core& c, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  // Takes no draft; it finishes from the itemId and the whole state alone.
  return stepJson(subjects::finishCreation(c.store.get(), *itemId, c.host));
}

json::Value personJson(const subjects::CardPerson& p) { return json::Object{{"id", p.id}, {"name", p.name}}; }

// Null when the visible state yields no suggestion card for the item.
MethodResult cardMethod(Core& c, const json::Value& arg) {
  auto itemId = args::string(arg, "itemId");
  if (!itemId) return std::unexpected(itemId.error());
  auto card = subjects::suggestionCard(c.store.visible(), *itemId, c.host);
  if (!card) return json::Value();
  json::Array likely, others;
  for (const auto& p : card->likely) likely.push_back(personJson(p));
  for (const auto& p : card->others) others.push_back(personJson(p));
  json::Value similar;
  if (card->similarWork)
    similar = json::Object{{"person", personJson(card->similarWork->person)},
                           {"basis", std::string(domain::wireName(card->similarWork->basis))},
                           {"count", static_cast<long long>(card->similarWork->count)}};
  const auto& offer = card->offer;
  return json::Object{{"name", offer.suggestion.name},
                      {"parentId", orNull(offer.suggestion.parentId)},
                      {"parentPath", orNull(offer.parentPath)},
                      {"role", offer.role == domain::SuggestionRole::sender ? "sender" : "sorter"},
                      {"catchAllName", orNull(offer.catchAllName)},
                      {"likely", std::move(likely)},
                      {"preselected", orNull(card->preselected)},
                      {"similarWork", std::move(similar)},
                      {"others", std::move(others)}};
}

MethodResult acceptSuggestionMethod(Core& c, const json::Value& arg) {
  auto in = args::all(args::string(arg, "itemId"), args::string(arg, "id"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [itemId, newId, now] = *in;
  const json::Value* owner = arg.get("owner");
  domain::OwnerChoice choice;
  // The owner defaults to "me" when owner or its kind is missing or not a string; "person" also
  // requires a string personId.
  const std::string kind = owner && owner->get("kind") && owner->get("kind")->isString() ? *owner->get("kind")->asString() : "me";
  if (kind == "person") {
    const json::Value* person = owner->get("personId");
    if (!person || !person->isString()) return std::unexpected(std::string("Argument `owner.personId` must be a string."));
    choice = {domain::OwnerChoice::Kind::person, *person->asString()};
  } else if (kind == "nobody") {
    choice.kind = domain::OwnerChoice::Kind::nobody;
  } else if (kind != "me") {
    return std::unexpected(std::string("Argument `owner.kind` must be me, person or nobody."));
  }
  auto accepted = subjects::acceptSuggestionLocally(c.store.get(), itemId, choice, newId, now, c.host);
  if (!accepted) {
    // An error without a message means the suggestion no longer applies; the page gets stale true
    // instead of a failure.
    if (!accepted.error()) return json::Object{{"stale", true}};
    return std::unexpected(*accepted.error());
  }
  // Adds the new area's id and the patch to the transition's item and events, so one answer
  // carries everything the page applies through its store.
  json::Object out = *transitionJson(accepted->transition).asObject();
  out.append("areaId", accepted->area.id);
  out.append("patch", accepted->patch);
  return out;
}

// Names the page calls at the boundary, each bound to its handler.
constexpr Method kMethods[] = {
    {"itemSubjects.acceptSuggestion", acceptSuggestionMethod},
    {"itemSubjects.beginCreation", beginCreationMethod},
    {"itemSubjects.card", cardMethod},
    {"itemSubjects.checkDraft", checkDraftMethod},
    {"itemSubjects.choice", choiceMethod},
    {"itemSubjects.choose", chooseMethod},
    {"itemSubjects.finishCreation", finishCreationMethod},
    {"itemSubjects.ownerCandidates", ownerCandidatesMethod},
};

}  // namespace

std::span<const Method> itemSubjectsMethods() { return kMethods; }

}  // namespace veltrin
