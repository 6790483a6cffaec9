/*
 * Converts the workspace state to and from JSON and applies patches to it. Fields is an ordered
 * list of named, shared JSON values that is searched linearly. patchFromJson checks an incoming
 * object key by key and builds a Patch, and merged copies a state and replaces each part the patch
 * carries. stateField and stateToJson read the state back out as JSON. Outbox entries and undo
 * records have their own readers and writers; an outbox entry's unknown keys survive a read and a
 * write through extra.
 */
#include "veltrin/store/state.hpp"

#include <algorithm>
#include <array>

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// These 35 names are the optional fields. stateToJson writes the present ones in this order, and
// patchFromJson ignores any key that is neither typed nor listed here.
constexpr std::array<std::string_view, 35> kOptionalFields = {
    "placements",         "subjectSplits",        "agentRuns",          "replyDelivery",
    "routingMode",        "reactions",            "profilePhotos",      "profilePhotoDraft",
    "localFiles",         "replyDrafts",          "routingLearning",    "composerDrafts",
    "attachmentCapability", "aiRoutingAvailable", "aiMatchingPaused",   "connectionStatus",
    "onboardingDrafts",   "privacyCleanupPending", "subjectCreations",  "workView",
    "queueSort",          "queueFocused",         "hiddenItemIds",      "queueView",
    "conversationSeen",   "subjectOrder",         "personalOrder",      "personalPins",
    "notificationPreferences", "mentionReadIds",  "notificationReceipts", "notifications",
    "notificationAccount", "settings",            "companyLogoVersion",
};

// A Field has three states: absent writes no key, null writes null, and a value writes the string.
void putString(json::Object& out, std::string_view key, const Field<std::string>& f) {
  if (f.isNull()) out.append(std::string(key), nullptr);
  else if (f.hasValue()) out.append(std::string(key), *f);
}

// Mirrors putString: a missing key gives an absent Field, null gives a null Field, and any other
// non-string is an error.
std::expected<Field<std::string>, std::string> readString(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  if (!m) return Field<std::string>();
  if (m->isNull()) return Field<std::string>(nullptr);
  if (!m->isString()) return std::unexpected("`" + std::string(key) + "` must be a string.");
  return Field<std::string>(*m->asString());
}

std::expected<std::string, std::string> requiredString(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  if (!m || !m->isString()) return std::unexpected("`" + std::string(key) + "` must be a string.");
  return *m->asString();
}

json::Value stringList(const std::vector<std::string>& list) {
  json::Array out;
  out.reserve(list.size());
  for (const auto& s : list) out.emplace_back(s);
  return out;
}

// A single non-string entry fails the whole list.
std::expected<std::vector<std::string>, std::string> readStringList(const json::Value& v) {
  const json::Array* a = v.asArray();
  if (!a) return std::unexpected(std::string("Expected a list of strings."));
  std::vector<std::string> out;
  for (const auto& e : *a) {
    if (!e.isString()) return std::unexpected(std::string("Expected a list of strings."));
    out.push_back(*e.asString());
  }
  return out;
}

// The error names the list; for example, a bad item yields "`items`: " followed by listFromJson's
// message.
template <class R>
std::expected<Shared<std::vector<R>>, std::string> sharedList(const json::Value& v, std::string_view name) {
  auto list = listFromJson<R>(v);
  if (!list) return std::unexpected("`" + std::string(name) + "`: " + list.error());
  return share(std::move(*list));
}

}  // namespace

std::span<const std::string_view> optionalFieldNames() { return kOptionalFields; }

// ---- Fields ----

const json::Value* Fields::get(std::string_view name) const {
  // The first entry with the name wins. The pointer stays valid only while that field is neither
  // replaced nor erased.
  for (const auto& [key, value] : fields_)
    if (key == name) return value.get();
  return nullptr;
}

// Returns the shared value itself, so callers such as sameField can test identity before comparing
// contents.
Shared<json::Value> Fields::shared(std::string_view name) const {
  for (const auto& [key, value] : fields_)
    if (key == name) return value;
  return nullptr;
}

// A null value erases the field. An existing name is replaced in place and keeps its position; a
// new name is appended at the end.
void Fields::set(std::string name, Shared<json::Value> value) {
  if (!value) return erase(name);
  for (auto& [key, v] : fields_)
    if (key == name) {
      v = std::move(value);
      return;
    }
  fields_.emplace_back(std::move(name), std::move(value));
}

void Fields::erase(std::string_view name) {
  // Removes every entry with the name, not only the first.
  std::erase_if(fields_, [&](const auto& f) { return f.first == name; });
}

bool Patch::touchesField(std::string_view name) const {
  // True when the patch has any entry with this name.
  return std::ranges::any_of(fields, [&](const auto& f) { return f.first == name; });
}

State merged(const State& state, const Patch& p) {
  // Each part the patch carries replaces the state's copy whole. Named fields are applied in patch
  // order through Fields::set, so a null value erases the field.
  State next = state;
  if (p.people) next.people = *p.people;
  if (p.areas) next.areas = *p.areas;
  if (p.items) next.items = *p.items;
  if (p.events) next.events = *p.events;
  if (p.pending) next.pending = *p.pending;
  if (p.undo) next.undo = *p.undo;
  if (p.companyName) next.companyName = *p.companyName;
  if (p.cursor) next.cursor = *p.cursor;
  if (p.hydrated) next.hydrated = *p.hydrated;
  if (p.seenFirstRun) next.seenFirstRun = *p.seenFirstRun;
  if (p.meId) next.meId = *p.meId;
  if (p.timezone) next.timezone = *p.timezone;
  for (const auto& [name, value] : p.fields) next.fields.set(name, value);
  return next;
}

// ---- Accounts ----

const Person* findPerson(const State& state, std::string_view id) {
  // Linear search; returns the first match, or nullptr when no person has the id.
  for (const Person& p : *state.people)
    if (p.id == id) return &p;
  return nullptr;
}

// A person counts as active exactly when deactivatedAt is unset.
bool isActive(const Person& person) { return !person.deactivatedAt.has_value(); }

std::string companyOf(const State& state) {
  const Person* me = findPerson(state, state.meId);
  // Returns the empty string when meId is not among the people.
  return me ? me->companyId : std::string();
}

std::string accountOf(const State& state) {
  const Person* me = findPerson(state, state.meId);
  // Same "companyId:personId" form that restrictWorkspace uses for per-account maps; empty when
  // meId is not found.
  return me ? me->companyId + ":" + state.meId : std::string();
}

// For example, ("c1", "p7", "i3") gives "c1:p7:i3".
std::string itemKey(std::string_view companyId, std::string_view personId, std::string_view itemId) {
  std::string key(companyId);
  key.push_back(':');
  key.append(personId);
  key.push_back(':');
  key.append(itemId);
  return key;
}

// ---- PendingOp ----

json::Value toJson(const PendingOp& op) {
  // The four required strings come first, then the three-state optional strings, payload only when
  // set, and readyAt as an integer, absent or null. The extra keys are appended last.
  json::Object out;
  out.append("id", op.id);
  out.append("itemId", op.itemId);
  out.append("kind", op.kind);
  out.append("at", op.at);
  putString(out, "routeAfterCreate", op.routeAfterCreate);
  putString(out, "localEventId", op.localEventId);
  putString(out, "companyId", op.companyId);
  putString(out, "personId", op.personId);
  if (op.payload) out.append("payload", *op.payload);
  if (op.readyAt.isNull()) out.append("readyAt", nullptr);
  else if (op.readyAt.hasValue()) out.append("readyAt", static_cast<long long>(*op.readyAt));
  for (const auto& [k, v] : op.extra) out.append(k, v);
  return out;
}

std::expected<PendingOp, std::string> pendingFromJson(const json::Value& v) {
  if (!v.isObject()) return std::unexpected(std::string("An outbox entry must be an object."));
  PendingOp op;
  // All four required strings are read before any is checked, so the first error reported follows
  // the order id, itemId, kind, at.
  auto id = requiredString(v, "id");
  auto itemId = requiredString(v, "itemId");
  auto kind = requiredString(v, "kind");
  auto at = requiredString(v, "at");
  if (!id) return std::unexpected(id.error());
  if (!itemId) return std::unexpected(itemId.error());
  if (!kind) return std::unexpected(kind.error());
  if (!at) return std::unexpected(at.error());
  op.id = *id, op.itemId = *itemId, op.kind = *kind, op.at = *at;
  // Each pair points at the member to fill, so one loop reads all four optional strings with
  // readString's three-state rules.
  for (auto [key, field] : {std::pair{"routeAfterCreate", &op.routeAfterCreate},
                            std::pair{"localEventId", &op.localEventId}, std::pair{"companyId", &op.companyId},
                            std::pair{"personId", &op.personId}}) {
    auto f = readString(v, key);
    if (!f) return std::unexpected(f.error());
    *field = *f;
  }
  // Any payload value, null included, is stored as given.
  if (const json::Value* p = v.get("payload")) op.payload = *p;
  // Null sets a null readyAt, and a number that converts to an integer sets the value. Anything
  // else fails the whole entry.
  if (const json::Value* r = v.get("readyAt")) {
    if (r->isNull()) op.readyAt = nullptr;
    else if (auto ms = r->isNumber() ? r->asInteger() : std::nullopt) op.readyAt = *ms;
    else return std::unexpected(std::string("`readyAt` must be a number of milliseconds."));
  }
  // Keys outside this list are copied into extra in their original order, so toJson writes them
  // back after the typed keys.
  static constexpr std::string_view typed[] = {"id",        "itemId",   "kind",    "at",     "routeAfterCreate",
                                               "localEventId", "companyId", "personId", "payload", "readyAt"};
  for (const auto& [k, value] : *v.asObject())
    if (std::ranges::find(typed, k) == std::end(typed)) op.extra.append(k, value);
  return op;
}

// ---- Undo ----

json::Value toJson(const Undo& u) {
  // eventIds, learningRestore and learningScope are left out when unset.
  json::Object out;
  out.append("label", u.label);
  out.append("itemId", u.itemId);
  out.append("restore", domain::toJson(u.restore));
  out.append("expiresAt", static_cast<long long>(u.expiresAt));
  if (u.eventIds) out.append("eventIds", stringList(*u.eventIds));
  if (u.learningRestore) out.append("learningRestore", listToJson(*u.learningRestore));
  if (u.learningScope) out.append("learningScope", *u.learningScope);
  return out;
}

// label, itemId, restore and expiresAt are required; any failure rejects the whole undo. A null
// eventIds or learningRestore counts as absent, and a learningScope that is not a string is
// ignored.
std::expected<Undo, std::string> undoFromJson(const json::Value& v) {
  Undo u;
  auto label = requiredString(v, "label");
  auto itemId = requiredString(v, "itemId");
  if (!label) return std::unexpected(label.error());
  if (!itemId) return std::unexpected(itemId.error());
  u.label = *label, u.itemId = *itemId;
  const json::Value* restore = v.get("restore");
  if (!restore) return std::unexpected(std::string("`restore` must be an item."));
  auto item = fromJson<Item>(*restore);
  if (!item) return std::unexpected("`restore`: " + item.error());
  u.restore = std::move(*item);
  const json::Value* expires = v.get("expiresAt");
  auto ms = expires && expires->isNumber() ? expires->asInteger() : std::nullopt;
  if (!ms) return std::unexpected(std::string("`expiresAt` must be a number of milliseconds."));
  u.expiresAt = *ms;
  if (const json::Value* ids = v.get("eventIds"); ids && !ids->isNull()) {
    auto list = readStringList(*ids);
    if (!list) return std::unexpected("`eventIds`: " + list.error());
    u.eventIds = std::move(*list);
  }
  if (const json::Value* l = v.get("learningRestore"); l && !l->isNull()) {
    auto list = listFromJson<RoutingExample>(*l);
    if (!list) return std::unexpected("`learningRestore`: " + list.error());
    u.learningRestore = std::move(*list);
  }
  if (const json::Value* s = v.get("learningScope"); s && s->isString()) u.learningScope = *s->asString();
  return u;
}

// ---- The whole state ----

std::optional<json::Value> stateField(const State& s, std::string_view name) {
  // Typed names are checked first, so a named field with the same name is never reached. Unknown
  // names give nullopt, and companyName comes back as its stored string or null.
  if (name == "companyName") return s.companyName;
  if (name == "cursor") return json::Value(static_cast<long long>(s.cursor));
  if (name == "hydrated") return json::Value(s.hydrated);
  if (name == "seenFirstRun") return json::Value(s.seenFirstRun);
  if (name == "meId") return json::Value(s.meId);
  if (name == "timezone") return json::Value(s.timezone);
  if (name == "people") return listToJson(*s.people);
  if (name == "areas") return listToJson(*s.areas);
  if (name == "items") return listToJson(*s.items);
  if (name == "events") return listToJson(*s.events);
  if (name == "pending") {
    json::Array pending;
    pending.reserve(s.pending->size());
    for (const auto& op : *s.pending) pending.push_back(toJson(op));
    return json::Value(std::move(pending));
  }
  // An empty undo becomes null.
  if (name == "undo") return *s.undo ? toJson(**s.undo) : json::Value();
  if (const json::Value* v = s.fields.get(name)) return *v;
  return std::nullopt;
}

// Present optional fields are written first, in kOptionalFields order, then the twelve typed
// names. stateField always has a value for those names, so the dereference holds. Named fields not
// listed in kOptionalFields are not written.
json::Value stateToJson(const State& s) {
  json::Object out;
  for (std::string_view name : kOptionalFields)
    if (const json::Value* v = s.fields.get(name)) out.append(std::string(name), *v);
  for (std::string_view name : {"companyName", "cursor", "hydrated", "seenFirstRun", "meId", "timezone", "people",
                                "areas", "items", "events", "pending", "undo"})
    out.append(std::string(name), *stateField(s, name));
  return out;
}

// The first bad value fails the whole patch, while unknown keys are skipped. When a key repeats,
// the later value wins.
std::expected<Patch, std::string> patchFromJson(const json::Object& object) {
  Patch p;
  for (const auto& [key, v] : object) {
    if (key == "people") {
      auto l = sharedList<Person>(v, key);
      if (!l) return std::unexpected(l.error());
      p.people = *l;
    } else if (key == "areas") {
      auto l = sharedList<Area>(v, key);
      if (!l) return std::unexpected(l.error());
      p.areas = *l;
    } else if (key == "items") {
      auto l = sharedList<Item>(v, key);
      if (!l) return std::unexpected(l.error());
      p.items = *l;
    } else if (key == "events") {
      auto l = sharedList<ItemEvent>(v, key);
      if (!l) return std::unexpected(l.error());
      p.events = *l;
    } else if (key == "pending") {
      const json::Array* a = v.asArray();
      if (!a) return std::unexpected(std::string("`pending` must be a list."));
      std::vector<PendingOp> ops;
      ops.reserve(a->size());
      for (const auto& e : *a) {
        auto op = pendingFromJson(e);
        if (!op) return std::unexpected("`pending`: " + op.error());
        ops.push_back(std::move(*op));
      }
      p.pending = share(std::move(ops));
    } else if (key == "undo") {
      if (v.isNull()) {
        // An explicit null yields a patch that clears undo, while a missing key leaves undo as it
        // is.
        p.undo = share(std::optional<Undo>{});
      } else {
        auto u = undoFromJson(v);
        if (!u) return std::unexpected("`undo`: " + u.error());
        p.undo = share(std::optional<Undo>(std::move(*u)));
      }
    } else if (key == "companyName") {
      // companyName is kept as a JSON value, so the patch can carry either a string or null.
      if (!v.isNull() && !v.isString()) return std::unexpected(std::string("`companyName` must be a string or null."));
      p.companyName = v;
    } else if (key == "cursor") {
      // The cursor must be a number that converts to an integer.
      auto c = v.isNumber() ? v.asInteger() : std::nullopt;
      if (!c) return std::unexpected(std::string("`cursor` must be an integer."));
      p.cursor = *c;
    } else if (key == "hydrated" || key == "seenFirstRun") {
      if (!v.isBool()) return std::unexpected("`" + key + "` must be true or false.");
      (key == "hydrated" ? p.hydrated : p.seenFirstRun) = *v.asBool();
    } else if (key == "meId" || key == "timezone") {
      if (!v.isString()) return std::unexpected("`" + key + "` must be a string.");
      (key == "meId" ? p.meId : p.timezone) = *v.asString();
    } else if (std::ranges::find(kOptionalFields, key) != kOptionalFields.end()) {
      // JSON has no "undefined": null removes an optional field, except the
      // two whose null is a value of their own.
      if (v.isNull() && key != "profilePhotoDraft" && key != "companyLogoVersion") p.removeField(key);
      else p.field(key, v);
    }
  }
  return p;
}

}  // namespace veltrin::store
