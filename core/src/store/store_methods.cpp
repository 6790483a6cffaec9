// The store at the core boundary. Every call that changes state answers with
// the revisions, so the page knows whom to tell: `revision` moves on every
// update, `draftsRevision` also on draft-only ones. Reads name the fields they
// want, so a screen never pulls the whole workspace across.
#include <algorithm>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/store/persisted.hpp"
#include "veltrin/store/wake.hpp"

namespace veltrin {

namespace {

using store::Done;
using store::Store;

// Every mutating method answers with these three counters so the page can tell which of its views
// need refreshing.
json::Value revisions(const Store& s) {
  json::Object out;
  out.append("revision", static_cast<long long>(s.revision()));
  out.append("draftsRevision", static_cast<long long>(s.draftsRevision()));
  out.append("photoCacheEpoch", static_cast<long long>(s.photoCacheEpoch()));
  return out;
}

// Passes a failed Done's error text through unchanged; on success the answer is the counters.
MethodResult answer(const Store& s, const Done& done) {
  if (!done) return std::unexpected(done.error());
  return revisions(s);
}

// The named fields of a state; all of them when `fields` is absent.
MethodResult selected(const store::State& state, const json::Value& arg) {
  // Names that `stateField` does not know are skipped silently, so `["items", "nope"]` yields an
  // object holding only `items`. Any element that is not a string rejects the whole list.
  const json::Value* fields = arg.get("fields");
  if (!fields || fields->isNull()) return store::stateToJson(state);
  if (!fields->isArray()) return std::unexpected(std::string("Argument `fields` must be a list of field names."));
  json::Object out;
  for (const auto& f : *fields->asArray()) {
    if (!f.isString()) return std::unexpected(std::string("Argument `fields` must be a list of field names."));
    if (auto v = store::stateField(state, *f.asString())) out.append(*f.asString(), std::move(*v));
  }
  return out;
}

// The key is required, and a parse failure is reported with the key name prefixed to the domain
// error.
template <class R>
std::expected<R, std::string> record(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v) return std::unexpected("Argument `" + std::string(key) + "` is missing.");
  auto r = domain::fromJson<R>(*v);
  if (!r) return std::unexpected("Argument `" + std::string(key) + "`: " + r.error());
  return r;
}

// Unlike `record`, an absent key is not an error and gives an empty list.
template <class R>
std::expected<std::vector<R>, std::string> records(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v) return std::vector<R>{};
  auto r = domain::listFromJson<R>(*v);
  if (!r) return std::unexpected("Argument `" + std::string(key) + "`: " + r.error());
  return r;
}

// A draft that is absent and one that is null both give no draft.
std::optional<json::Value> optionalDraft(const json::Value& arg) {
  const json::Value* d = arg.get("draft");
  if (!d || d->isNull()) return std::nullopt;
  return *d;
}

// `get` reads the raw state, while `visible` reads the derived view that screens render.
MethodResult getMethod(Core& c, const json::Value& arg) { return selected(c.store.get(), arg); }
MethodResult visibleMethod(Core& c, const json::Value& arg) { return selected(c.store.visible(), arg); }
MethodResult revisionMethod(Core& c, const json::Value&) { return revisions(c.store); }

// Values of the wrong type are ignored rather than refused, and the answer is always the counters.
MethodResult configureMethod(Core& c, const json::Value& arg) {
  if (const json::Value* v = arg.get("connected"); v && v->isBool()) c.store.connected = *v->asBool();
  if (const json::Value* v = arg.get("learningNamespace"); v && v->isString()) c.store.learningNamespace = *v->asString();
  return revisions(c.store);
}

// The argument must be an object, and it is parsed into a Patch before anything touches the store,
// so a bad patch changes nothing.
MethodResult setMethod(Core& c, const json::Value& arg) {
  auto patch = args::object(arg);
  if (!patch) return std::unexpected(patch.error());
  auto p = store::patchFromJson(**patch);
  if (!p) return std::unexpected(p.error());
  c.store.set(*p);
  return revisions(c.store);
}

MethodResult beginBatchMethod(Core& c, const json::Value&) {
  c.store.beginBatch();
  return revisions(c.store);
}

// `commit` is required; with false the store rolls back to the state at the matching begin.
MethodResult endBatchMethod(Core& c, const json::Value& arg) {
  auto commit = args::boolean(arg, "commit");
  if (!commit) return std::unexpected(commit.error());
  c.store.endBatch(*commit);
  return revisions(c.store);
}

MethodResult composerDraftMethod(Core& c, const json::Value& arg) {
  auto key = args::string(arg, "key");
  if (!key) return std::unexpected(key.error());
  return answer(c.store, c.store.setComposerDraft(*key, optionalDraft(arg)));
}

MethodResult replyDraftMethod(Core& c, const json::Value& arg) {
  auto key = args::string(arg, "key");
  if (!key) return std::unexpected(key.error());
  return answer(c.store, c.store.setReplyDraft(*key, optionalDraft(arg)));
}

// Every argument is validated before the store is called, so a failing one leaves the state
// untouched.
MethodResult applyItemMethod(Core& c, const json::Value& arg) {
  auto item = record<domain::Item>(arg, "item");
  if (!item) return std::unexpected(item.error());
  auto events = records<domain::ItemEvent>(arg, "events");
  if (!events) return std::unexpected(events.error());
  // `undoLabel` may be absent; `now` is required.
  auto label = args::optionalString(arg, "undoLabel");
  if (!label) return std::unexpected(label.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  const json::Value* local = arg.get("local");
  // `local` counts as true when it is absent or is not a boolean; only an explicit false turns it
  // off.
  c.store.applyItem(*item, *events, *label, *now, !local || local->asBool().value_or(true));
  return revisions(c.store);
}

MethodResult undoMethod(Core& c, const json::Value& arg) {
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  c.store.undo(*now);
  return revisions(c.store);
}

MethodResult clearUndoMethod(Core& c, const json::Value&) {
  c.store.clearUndo();
  return revisions(c.store);
}

MethodResult addItemMethod(Core& c, const json::Value& arg) {
  auto item = record<domain::Item>(arg, "item");
  if (!item) return std::unexpected(item.error());
  auto events = records<domain::ItemEvent>(arg, "events");
  if (!events) return std::unexpected(events.error());
  c.store.addItem(*item, *events);
  return revisions(c.store);
}

MethodResult hydrateMethod(Core& c, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  // A parse failure and a document that fails `validStore` give the same fixed message, and in
  // either case the store is not touched.
  auto doc = json::parse(*text);
  if (!doc || !store::validStore(*doc))
    return std::unexpected(std::string("Saved work could not be read. It has been preserved. Restart Veltrin or contact support."));
  return answer(c.store, c.store.hydrate(*doc->asObject()));
}

MethodResult setUpCompanyMethod(Core& c, const json::Value& arg) {
  auto zone = args::string(arg, "timezone");
  if (!zone) return std::unexpected(zone.error());
  auto people = records<domain::Person>(arg, "people");
  if (!people) return std::unexpected(people.error());
  auto areas = records<domain::Area>(arg, "areas");
  if (!areas) return std::unexpected(areas.error());
  // The company name may be absent or null, and both reach the store as a null value.
  const json::Value* name = arg.get("companyName");
  if (name && !name->isNull() && !name->isString())
    return std::unexpected(std::string("Argument `companyName` must be a string or null."));
  // The people and area lists are moved into the store, not copied.
  c.store.setUpCompany(name ? *name : json::Value(), *zone, std::move(*people), std::move(*areas));
  return revisions(c.store);
}

MethodResult markHydratedMethod(Core& c, const json::Value&) {
  c.store.markHydrated();
  return revisions(c.store);
}

MethodResult personMethod(Core& c, const json::Value& arg) {
  const json::Value* id = arg.get("id");
  // A missing or non-string id answers null rather than an error, the same as an unknown id.
  if (!id || !id->isString()) return json::Value();
  const domain::Person* p = c.store.person(*id->asString());
  return p ? domain::toJson(*p) : json::Value();
}

MethodResult areaMethod(Core& c, const json::Value& arg) {
  const json::Value* id = arg.get("id");
  if (!id || !id->isString()) return json::Value();
  const domain::Area* a = c.store.area(*id->asString());
  return a ? domain::toJson(*a) : json::Value();
}

// One item as it renders, with its events: what an item's page shows,
// without carrying the whole workspace across.
MethodResult itemMethod(Core& c, const json::Value& arg) {
  // The item and its events are looked up in the visible state, so the answer matches what screens
  // render. Events keep their stored order.
  const json::Value* id = arg.get("id");
  if (!id || !id->isString()) return json::Value();
  const store::State& v = c.store.visible();
  auto found = std::ranges::find(*v.items, *id->asString(), &domain::Item::id);
  if (found == v.items->end()) return json::Value();
  json::Array events;
  for (const auto& e : *v.events)
    if (e.itemId == found->id) events.push_back(domain::toJson(e));
  json::Object out;
  out.append("item", domain::toJson(*found));
  out.append("events", std::move(events));
  return out;
}

MethodResult learningScopeMethod(Core& c, const json::Value& arg) {
  auto company = args::string(arg, "companyId");
  if (!company) return std::unexpected(company.error());
  return json::Value(c.store.learningScope(*company));
}

MethodResult examplesMethod(Core& c, const json::Value& arg) {
  auto company = args::string(arg, "companyId");
  if (!company) return std::unexpected(company.error());
  return domain::listToJson(c.store.examplesForRouting(*company));
}

MethodResult learnSubjectMethod(Core& c, const json::Value& arg) {
  auto item = record<domain::Item>(arg, "item");
  if (!item) return std::unexpected(item.error());
  auto area = args::string(arg, "areaId");
  if (!area) return std::unexpected(area.error());
  auto at = args::string(arg, "at");
  if (!at) return std::unexpected(at.error());
  c.store.learnSubject(*item, *area, *at);
  return revisions(c.store);
}

MethodResult savedDocumentMethod(Core& c, const json::Value& arg) {
  store::SaveOptions o;
  auto origin = args::string(arg, "apiOrigin");
  if (!origin) return std::unexpected(origin.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto cursor = args::optionalInteger(arg, "cursor");
  if (!cursor) return std::unexpected(cursor.error());
  o.apiOrigin = *origin;
  o.nowMs = *now;
  // Without a `cursor` argument, the document is written with the store's own cursor.
  o.cursor = cursor->value_or(c.store.get().cursor);
  const json::Value* legacy = arg.get("legacyMigrationPending");
  // The flag counts only when it is an explicit true.
  o.legacyMigrationPending = legacy && legacy->asBool().value_or(false);
  std::string text = store::persistedText(c.store.get(), o);
  // The serialised text is checked again with the same validator that `hydrate` uses, and is
  // refused rather than returned if it fails.
  if (!store::validStore(std::string_view(text))) return std::unexpected(std::string(store::REFUSE_INCOMPLETE));
  return json::Value(std::move(text));
}

MethodResult validStoreMethod(Core&, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  return json::Value(store::validStore(std::string_view(*text)));
}

MethodResult workspaceScopeMethod(Core&, const json::Value& arg) {
  auto base = args::string(arg, "base");
  if (!base) return std::unexpected(base.error());
  std::optional<store::Session> session;
  // A session is read only when `session` is an object. Then `companyId` and `personId` are
  // required, while a token or expiry that is absent or malformed becomes an empty string.
  if (const json::Value* s = arg.get("session"); s && s->isObject()) {
    auto companyId = args::string(*s, "companyId");
    auto personId = args::string(*s, "personId");
    if (!companyId || !personId) return std::unexpected(std::string("A session needs `companyId` and `personId`."));
    auto token = args::optionalString(*s, "token");
    auto expires = args::optionalString(*s, "expiresAt");
    session = store::Session{token ? token->value_or("") : "", *companyId, *personId, expires ? expires->value_or("") : ""};
  }
  const json::Value* connectedOnly = arg.get("connectedOnly");
  // `connectedOnly` and `quarantined` count only when each is an explicit true.
  auto scope = store::workspaceScope(*base, session, connectedOnly && connectedOnly->asBool().value_or(false));
  const json::Value* quarantined = arg.get("quarantined");
  return store::toJson(store::configuredScope(std::move(scope), quarantined && quarantined->asBool().value_or(false)));
}

MethodResult mayMigrateMethod(Core&, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  const json::Value* scopeValue = arg.get("scope");
  if (!scopeValue) return std::unexpected(std::string("Argument `scope` is missing."));
  auto scope = store::scopeFromJson(*scopeValue);
  if (!scope) return std::unexpected(scope.error());
  auto doc = json::parse(*text);
  // Unparsable or invalid text answers false before the migration rule is even consulted.
  return json::Value(doc && store::validStore(*doc) && store::mayMigrateWorkspace(*doc, *scope));
}

MethodResult wakeMethod(Core& c, const json::Value& arg) {
  auto now = args::string(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto local = args::boolean(arg, "local");
  if (!local) return std::unexpected(local.error());
  std::size_t woken = store::wakeExpiredLocal(c.store, *now, *local);
  // The answer is the usual counters plus the number of items woken.
  json::Object out = *revisions(c.store).asObject();
  out.append("woken", static_cast<long long>(woken));
  return out;
}

// The method names are listed here in alphabetical order.
constexpr Method kMethods[] = {
    {"store.addItem", addItemMethod},
    {"store.applyItem", applyItemMethod},
    {"store.area", areaMethod},
    {"store.beginBatch", beginBatchMethod},
    {"store.clearUndo", clearUndoMethod},
    {"store.configure", configureMethod},
    {"store.endBatch", endBatchMethod},
    {"store.examplesForRouting", examplesMethod},
    {"store.get", getMethod},
    {"store.hydrate", hydrateMethod},
    {"store.item", itemMethod},
    {"store.learnSubject", learnSubjectMethod},
    {"store.learningScope", learningScopeMethod},
    {"store.markHydrated", markHydratedMethod},
    {"store.mayMigrateWorkspace", mayMigrateMethod},
    {"store.person", personMethod},
    {"store.revision", revisionMethod},
    {"store.savedDocument", savedDocumentMethod},
    {"store.set", setMethod},
    {"store.setComposerDraft", composerDraftMethod},
    {"store.setReplyDraft", replyDraftMethod},
    {"store.setUpCompany", setUpCompanyMethod},
    {"store.undo", undoMethod},
    {"store.validStore", validStoreMethod},
    {"store.visible", visibleMethod},
    {"store.wakeExpiredLocal", wakeMethod},
    {"store.workspaceScope", workspaceScopeMethod},
};

}  // namespace

std::span<const Method> storeMethods() { return kMethods; }

}  // namespace veltrin
