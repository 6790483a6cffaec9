/*
 * Checks drafts for new subjects (areas) and creates them, either at once through
 * addSubjectLocally or in two steps tied to an item. The two-step path keeps one creation record
 * per item in the state's "subjectCreations" field. beginCreation stores the record and
 * finishCreation marks it created and adds the area. No function changes the state it is given.
 * Each step returns a CreationStep that is refused, write or done, and may carry a patch that
 * replaces the whole subjectCreations map and, when finishing, the whole areas list. The caller
 * applies the patch. Calls go beginCreation then finishCreation, and repeating either after the
 * area was recorded as created returns done with no patch.
 */
#include "veltrin/item/subject_creation.hpp"

#include <algorithm>

#include "veltrin/domain/text.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/item/subject_choice.hpp"

namespace veltrin::item::subjects {

using domain::Area;
using domain::Item;
using domain::Person;

namespace {

// Refusal sentence from addSubjectLocally when the current person is missing or is not a member.
constexpr std::string_view MEMBERS_ONLY = "Only company members can manage the company.";
constexpr std::string_view ITEM_GONE = "This item is no longer available.";

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// Keeps the first occurrence of each id in its original order, so [b, a, b] gives [b, a]. Each id
// is searched linearly in the output, so the cost grows with the square of the list length.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const std::string& id : ids)
    if (!contains(out, id)) out.push_back(id);
  return out;
}

bool isMember(const Person& p) { return domain::membershipOf(p) == domain::MembershipKind::member; }

// Trims, NFC-normalizes and lowercases through the host, so names that differ only in surrounding
// space, composition form or case compare equal. Every name comparison in this file goes through
// it.
std::string foldedName(std::string_view name, const Host& host) {
  return host.lower(host.normalize("NFC", domain::trimScript(name)));
}

const Item* findItem(const store::State& state, std::string_view itemId) {
  auto it = std::ranges::find(*state.items, itemId, &Item::id);
  return it == state.items->end() ? nullptr : &*it;
}

// Returns a copy of the map, or an empty object when the field is missing or is not an object.
// Callers edit the copy and send the whole map back in a patch.
json::Object creationsOf(const store::State& state) {
  const json::Value* map = state.fields.get("subjectCreations");
  return map && map->isObject() ? *map->asObject() : json::Object{};
}

// The key combines the item's company, the current person and the item, so each person has at most
// one record per item.
std::string recordKey(const store::State& state, const Item& item) {
  return store::itemKey(item.companyId, state.meId, item.id);
}

// Builds a patch that replaces the whole subjectCreations map, with this record set under the
// item's key and all other records kept.
json::Object withRecord(const store::State& state, const Item& item, const CreationRecord& record) {
  json::Object map = creationsOf(state);
  map.set(recordKey(state, item), toJson(record));
  return json::Object{{"subjectCreations", std::move(map)}};
}

json::Object withoutRecord(const store::State& state, const Item& item) {
  json::Object map = creationsOf(state);
  map.erase(recordKey(state, item));
  return json::Object{{"subjectCreations", std::move(map)}};
}

CreationStep refused(std::string_view sentence, std::optional<json::Object> patch = std::nullopt) {
  CreationStep step;
  step.kind = CreationStep::Kind::refused;
  step.refusal = std::string(sentence);
  step.patch = std::move(patch);
  return step;
}

CreationStep done(std::string areaId, std::optional<json::Object> patch = std::nullopt) {
  CreationStep step;
  step.kind = CreationStep::Kind::done;
  step.areaId = std::move(areaId);
  step.patch = std::move(patch);
  return step;
}

// Rebuilds a draft with no parent and allowUnowned false, so a resumed record is checked under the
// same rules beginCreation applies to a new draft.
SubjectDraft draftOf(const CreationRecord& record) {
  return SubjectDraft{record.id, record.name, std::nullopt, record.ownerIds, false};
}

// Checks the missing item first, then whether the current person may create a subject for it.
std::optional<std::string> creationRefusal(const store::State& state, const Item* item) {
  if (!item) return std::string(ITEM_GONE);
  if (!mayCreateSubjectFor(state, *item)) return std::string(ONLY_AUTHOR_CREATES);
  return std::nullopt;
}

}  // namespace

// Returns the sentence for the first failing check, or nullopt if all pass. The checks run in this
// order: the trimmed name length must be 1 to SUBJECT_NAME_MAX and the count of distinct owners at
// most SUBJECT_OWNERS_MAX; there must be owners unless allowUnowned is set; each owner must be a
// known, active person of the current company; the parent, if any, must be offered by
// parentChoices; and no sibling under the same parent may have the same folded name. Repeated
// owner ids count once, so [a, a] is one owner.
std::optional<std::string> draftProblem(const store::State& state, const SubjectDraft& draft, const Host& host) {
  const std::size_t length = domain::scriptLength(domain::trimScript(draft.name));
  const std::vector<std::string> owners = withoutRepeats(draft.ownerIds);
  if (length < 1 || length > SUBJECT_NAME_MAX || owners.size() > SUBJECT_OWNERS_MAX)
    return std::string(NAME_OR_OWNERS_INVALID);
  if (owners.empty() && !draft.allowUnowned) return std::string(OWNERS_NOT_ACTIVE);
  const std::string company = store::companyOf(state);
  for (const std::string& id : owners) {
    const Person* p = store::findPerson(state, id);
    if (!p || !store::isActive(*p) || p->companyId != company) return std::string(OWNERS_NOT_ACTIVE);
    // A non-member can own the subject only when the draft's id is already in their
    // subjectAccessIds. A missing list counts as empty.
    if (!isMember(*p) && !contains(p->subjectAccessIds.valueOr({}), draft.id)) return std::string(OWNERS_NOT_ACTIVE);
  }
  if (draft.parentId) {
    auto places = domain::parentChoices(*state.areas, std::nullopt, host);
    if (std::ranges::find(places, *draft.parentId, &Area::id) == places.end()) return std::string(PLACE_NOT_ALLOWED);
  }
  const std::string folded = foldedName(draft.name, host);
  // When store::companyOf is empty, every sibling counts, whatever its companyId.
  for (const Area& sibling : domain::childrenOf(*state.areas, draft.parentId))
    if ((company.empty() || sibling.companyId == company) && foldedName(sibling.name, host) == folded)
      return std::string(NAME_TAKEN_IN_GROUP);
  return std::nullopt;
}

// Finds the first live area with no parent, in the current company (or any company when that is
// empty), whose folded name matches. Blank input folds to empty and matches nothing.
const Area* topLevelNamed(const store::State& state, std::string_view name, const Host& host) {
  const std::string folded = foldedName(name, host);
  if (folded.empty()) return nullptr;
  const std::string company = store::companyOf(state);
  auto found = std::ranges::find_if(*state.areas, [&](const Area& a) {
    return domain::isLive(a) && !domain::parentOf(a) && (company.empty() || a.companyId == company) &&
           foldedName(a.name, host) == folded;
  });
  return found == state.areas->end() ? nullptr : &*found;
}

// Returns the new Area without adding it anywhere. The caller appends it. The current person must
// be a member, the id must be non-empty and unused, and the draft must pass draftProblem.
std::expected<Area, std::string> addSubjectLocally(const store::State& state, const SubjectDraft& draft,
                                                   const Host& host) {
  const Person* me = store::findPerson(state, state.meId);
  if (!me || !isMember(*me)) return std::unexpected(std::string(MEMBERS_ONLY));
  if (draft.id.empty() || domain::findArea(*state.areas, draft.id)) return std::unexpected(std::string(PLACE_NOT_ALLOWED));
  if (auto problem = draftProblem(state, draft, host)) return std::unexpected(*problem);

  Area area;
  area.id = draft.id;
  area.companyId = me->companyId;
  area.name = std::string(domain::trimScript(draft.name));
  std::vector<std::string> owners = withoutRepeats(draft.ownerIds);
  // The first distinct owner becomes ownerId. The full distinct list goes to ownerIds, and both
  // are empty when there are no owners.
  area.ownerId = owners.empty() ? std::nullopt : std::optional<std::string>(owners.front());
  area.ownerIds = owners;
  // Nobody owning it yet: its work comes to the person who made it.
  area.fallbackId = owners.empty() ? std::optional<std::string>(state.meId) : std::nullopt;
  // Without a parent the area is given an explicit null parentId, not left unset.
  if (draft.parentId) area.parentId = *draft.parentId;
  else area.parentId = nullptr;
  return area;
}

// Writes all seven fields. creationRecordFromJson reads back exactly these names.
json::Value toJson(const CreationRecord& r) {
  json::Array owners;
  for (const std::string& id : r.ownerIds) owners.emplace_back(id);
  return json::Object{{"itemId", r.itemId}, {"companyId", r.companyId}, {"personId", r.personId}, {"id", r.id},
                      {"name", r.name},     {"ownerIds", std::move(owners)}, {"created", r.created}};
}

// All five string fields and an ownerIds array of strings are required. Any one missing or of the
// wrong type rejects the whole record. A missing or non-boolean "created" reads as false.
std::optional<CreationRecord> creationRecordFromJson(const json::Value& value) {
  if (!value.isObject()) return std::nullopt;
  CreationRecord r;
  for (auto [key, target] : {std::pair{"itemId", &r.itemId}, std::pair{"companyId", &r.companyId},
                             std::pair{"personId", &r.personId}, std::pair{"id", &r.id}, std::pair{"name", &r.name}}) {
    const json::Value* v = value.get(key);
    if (!v || !v->isString()) return std::nullopt;
    *target = *v->asString();
  }
  const json::Value* owners = value.get("ownerIds");
  if (!owners || !owners->isArray()) return std::nullopt;
  for (const json::Value& id : *owners->asArray()) {
    if (!id.isString()) return std::nullopt;
    r.ownerIds.push_back(*id.asString());
  }
  const json::Value* created = value.get("created");
  r.created = created && created->asBool().value_or(false);
  return r;
}

// Returns nullopt when the item is unknown, when it has no record, or when its record does not
// parse.
std::optional<CreationRecord> creationRecord(const store::State& state, std::string_view itemId) {
  const Item* item = findItem(state, itemId);
  if (!item) return std::nullopt;
  json::Object map = creationsOf(state);
  const json::Value* found = map.find(recordKey(state, *item));
  return found ? creationRecordFromJson(*found) : std::nullopt;
}

// Requires the current person to be found, active and a member, and mayChooseSubject to allow them
// for this item.
bool mayCreateSubjectFor(const store::State& state, const Item& item) {
  const Person* me = store::findPerson(state, state.meId);
  return me && store::isActive(*me) && isMember(*me) && mayChooseSubject(item, state.meId);
}

// First step. A record already created gives done. A pending record is resumed under its stored
// name and owners. Otherwise the draft is checked and a new record is written. The returned write
// step names the area id the second step will create.
CreationStep beginCreation(const store::State& state, std::string_view itemId, const SubjectDraft& draft,
                           const Host& host) {
  const Item* item = findItem(state, itemId);
  if (auto refusal = creationRefusal(state, item)) return refused(*refusal);
  std::optional<CreationRecord> record = creationRecord(state, itemId);
  if (record && record->created) return done(record->id);

  if (record) {
    // An earlier attempt got this far: it may even have added the subject
    // before the device stopped. Its name and owners stand.
    if (domain::findArea(*state.areas, record->id)) {
      // The area exists but the record was not marked, so the step only records completion.
      record->created = true;
      return done(record->id, withRecord(state, *item, *record));
    }
    // A pending record that no longer passes is refused, and the patch removes it so the next
    // attempt starts from a new draft.
    if (auto problem = draftProblem(state, draftOf(*record), host)) return refused(*problem, withoutRecord(state, *item));
    CreationStep step;
    step.kind = CreationStep::Kind::write;
    step.areaId = record->id;
    step.patch = withRecord(state, *item, *record);
    return step;
  }

  // New subjects made this way are always top level and always owned: the parent is dropped and
  // owners are required whatever the draft asked for.
  SubjectDraft checked = draft;
  checked.parentId.reset();
  checked.allowUnowned = false;
  // An empty id is refused before any other check, because it cannot key an area.
  if (checked.id.empty()) return refused(PLACE_NOT_ALLOWED);
  if (auto problem = draftProblem(state, checked, host)) return refused(*problem);
  // The record stores the trimmed name and the distinct owners, with created false until
  // finishCreation.
  CreationRecord fresh{item->id, item->companyId, state.meId, checked.id, std::string(domain::trimScript(checked.name)),
                       withoutRepeats(checked.ownerIds), false};
  CreationStep step;
  step.kind = CreationStep::Kind::write;
  step.areaId = fresh.id;
  step.patch = withRecord(state, *item, fresh);
  return step;
}

// Second step. With no record it refuses. With a created record it returns done and no patch.
// Otherwise it marks the record created in a patch and, unless the area already exists, adds the
// area to that same patch.
CreationStep finishCreation(const store::State& state, std::string_view itemId, const Host& host) {
  const Item* item = findItem(state, itemId);
  if (auto refusal = creationRefusal(state, item)) return refused(*refusal);
  std::optional<CreationRecord> record = creationRecord(state, itemId);
  if (!record) return refused(PLACE_NOT_ALLOWED);
  if (record->created) return done(record->id);
  // Setting created in the same patch that adds the area lets both land together, so a later call
  // sees either neither or both.
  record->created = true;
  json::Object patch = withRecord(state, *item, *record);
  if (domain::findArea(*state.areas, record->id)) return done(record->id, std::move(patch));

  // addSubjectLocally checks membership and draftProblem again, so an owner who left since the
  // first step makes this refuse, and the patch drops the record.
  auto area = addSubjectLocally(state, draftOf(*record), host);
  if (!area) return refused(area.error(), withoutRecord(state, *item));
  patch.set("areas", [&] {
    std::vector<Area> areas = *state.areas;
    areas.push_back(*area);
    return domain::listToJson(areas);
  }());
  return done(record->id, std::move(patch));
}

}  // namespace veltrin::item::subjects
