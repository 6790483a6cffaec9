// Merging what was on disk into memory. At start memory may already hold a
// seed or early network data, so neither side simply wins: items go by
// version (a tie keeps the saved copy, memory is not assumed newer), and a
// closed item on disk is never reopened by an older open copy in memory.
#include <algorithm>
#include <unordered_map>

#include "filtering.hpp"
#include "mentions.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// Fields whose saved copy always replaces memory's: when the saved workspace lacks one, the field
// is removed from memory as well, so nothing from the seed or early network data survives in them.
constexpr std::string_view kSavedReplaces[] = {"replyDelivery", "reactions",  "profilePhotos",    "profilePhotoDraft",
                                               "localFiles",    "onboardingDrafts", "privacyCleanupPending"};
// Fields taken from disk only when the saved workspace holds them; when one is absent, the copy
// already in memory stays as it is.
constexpr std::string_view kSavedWhenPresent[] = {
    "settings",      "routingLearning", "composerDrafts", "notificationPreferences", "personalPins",
    "personalOrder", "hiddenItemIds",   "queueView",      "conversationSeen",        "subjectOrder",
    "workView",      "queueSort",       "queueFocused",   "subjectCreations",        "mentionReadIds",
    "notifications", "notificationAccount", "notificationReceipts"};

// A missing key is an empty list rather than a failure; a list that fails to parse names its key
// in the error, as in "Saved `items`: " followed by the parser's message.
template <class R>
std::expected<std::vector<R>, std::string> savedList(const json::Object& saved, std::string_view key) {
  const json::Value* v = saved.find(key);
  if (!v) return std::vector<R>{};
  auto list = listFromJson<R>(*v);
  if (!list) return std::unexpected("Saved `" + std::string(key) + "`: " + list.error());
  return list;
}

// Indexes the saved items by id; duplicate saved ids keep the first index. The views in `at` point
// into `saved`, so memory-only items are gathered in `extra` and appended only after the last
// lookup, when a reallocation can no longer leave a view dangling. Example: saved version 3
// against memory version 3 keeps the saved copy; memory version 4 replaces it in the saved
// position.
std::vector<Item> mergeItems(std::vector<Item> saved, const std::vector<Item>& memory) {
  std::unordered_map<std::string_view, std::size_t> at;
  for (std::size_t i = 0; i < saved.size(); ++i) at.emplace(saved[i].id, i);
  std::vector<Item> extra;
  for (const Item& m : memory) {
    auto it = at.find(m.id);
    if (it == at.end()) extra.push_back(m);
    else if (m.version > saved[it->second].version) saved[it->second] = m;
  }
  saved.insert(saved.end(), extra.begin(), extra.end());
  return saved;
}

// Saved reply drafts may predate their current body, so each draft's mentions are rechecked
// against its own body. Drafts without mentions, and non-object entries, pass through unchanged,
// and a non-object map is returned as is.
json::Value recheckedReplyDrafts(const json::Value& drafts) {
  if (!drafts.isObject()) return drafts;
  json::Object out;
  for (const auto& [key, draft] : *drafts.asObject()) {
    json::Value d = draft;
    if (json::Object* o = d.asObject())
      if (const json::Value* mentions = o->find("mentions")) o->set("mentions", intactMentions(*mentions, stringAt(draft, "body")));
    out.append(key, std::move(d));
  }
  return out;
}

}  // namespace

// All four lists and every pending op are parsed before anything is changed, so one bad entry
// returns a Failure and leaves memory exactly as it was.
Done Store::hydrate(const json::Object& saved) {
  const State& memory = *state_;
  auto items = savedList<Item>(saved, "items");
  auto events = savedList<ItemEvent>(saved, "events");
  auto people = savedList<Person>(saved, "people");
  auto areas = savedList<Area>(saved, "areas");
  if (!items) return Failure(items.error());
  if (!events) return Failure(events.error());
  if (!people) return Failure(people.error());
  if (!areas) return Failure(areas.error());
  std::vector<PendingOp> pending;
  if (const json::Value* list = saved.find("pending"); list && list->isArray())
    for (const auto& e : *list->asArray()) {
      auto op = pendingFromJson(e);
      if (!op) return Failure("Saved `pending`: " + op.error());
      pending.push_back(std::move(*op));
    }

  Patch p;
  p.items = share(mergeItems(std::move(*items), *memory.items));
  IdSet inMemory;
  // For an event id present on both sides the memory copy wins. Saved events come first, then all
  // of memory's in their own order.
  for (const ItemEvent& e : *memory.events) inMemory.insert(e.id);
  std::vector<ItemEvent> mergedEvents;
  mergedEvents.reserve(events->size() + memory.events->size());
  for (auto& e : *events)
    if (!contains(inMemory, e.id)) mergedEvents.push_back(std::move(e));
  mergedEvents.insert(mergedEvents.end(), memory.events->begin(), memory.events->end());
  p.events = share(std::move(mergedEvents));

  const json::Value* cursor = saved.find("cursor");
  // The cursor only moves forward. A missing saved cursor, a non-number, or a value `asInteger`
  // rejects all count as 0.
  p.cursor = std::max(memory.cursor, cursor && cursor->isNumber() ? cursor->asInteger().value_or(0) : 0);
  const json::Value* name = saved.find("companyName");
  // A company name already in memory is kept; only when memory has none is the saved value used,
  // or null when nothing was saved.
  p.companyName = memory.companyName.isString() ? memory.companyName : (name ? *name : json::Value());
  const json::Value* seen = saved.find("seenFirstRun");
  p.seenFirstRun = memory.seenFirstRun || (seen && seen->asBool().value_or(false));
  // Subjects and people come from disk only when memory has none; otherwise memory's lists are
  // kept whole and the saved ones ignored.
  if (memory.areas->empty()) p.areas = share(std::move(*areas));
  if (memory.people->empty()) p.people = share(std::move(*people));
  p.pending = share(std::move(pending));

  // Present means the saved value wins outright; absent means the field is dropped from memory.
  for (std::string_view f : kSavedReplaces) {
    if (const json::Value* v = saved.find(f)) p.field(std::string(f), *v);
    else p.removeField(std::string(f));
  }
  if (const json::Value* drafts = saved.find("replyDrafts")) p.field("replyDrafts", recheckedReplyDrafts(*drafts));
  else p.removeField("replyDrafts");
  if (const json::Value* me = saved.find("meId"); me && me->isString()) p.meId = *me->asString();
  if (const json::Value* zone = saved.find("timezone"); zone && zone->isString()) p.timezone = *zone->asString();
  for (std::string_view f : kSavedWhenPresent)
    if (const json::Value* v = saved.find(f)) p.field(std::string(f), *v);
  // privacyPass in passes.cpp returns its input untouched while `hydrated` is false, so this flag
  // is what lets that pass start filtering.
  p.hydrated = true;
  set(p);
  return {};
}

}  // namespace veltrin::store
