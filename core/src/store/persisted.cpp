// Building the saved document. It is written straight into one string, record
// by record, so a workspace of tens of thousands of events never exists twice
// in memory as a JSON tree.
#include "veltrin/store/persisted.hpp"

#include <algorithm>
#include <unordered_map>

#include "filtering.hpp"
#include "learning.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/store/restriction.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

// Writes one JSON object into a string the caller owns, so that string must outlive the Writer.
// The constructor writes the opening brace and close() writes the closing one, so close() must be
// called once, after the last member; nothing checks this.
class Writer {
public:
  explicit Writer(std::string& out) : out_(out) { out_.push_back('{'); }
  void key(std::string_view k) {
    // first_ puts a comma before every key except the first, so members can be added in any order
    // without leaving a trailing comma.
    if (!first_) out_.push_back(',');
    first_ = false;
    json::appendQuoted(out_, k);
    out_.push_back(':');
  }
  void member(std::string_view k, const json::Value& v) {
    key(k);
    json::dumpTo(out_, v);
  }
  // A field that is not set is left out of the text entirely; it is never written as null.
  void optional(const State& s, std::string_view name) {
    if (const json::Value* v = s.fields.get(name)) member(name, *v);
  }
  // Each record is converted and dumped as soon as it is reached, so only one record's JSON tree
  // exists at a time. The list keeps its own first flag because it separates array elements, not
  // object members.
  template <class List, class Each>
  void list(std::string_view k, const List& records, Each each) {
    key(k);
    out_.push_back('[');
    bool first = true;
    for (const auto& r : records) {
      if (!first) out_.push_back(',');
      first = false;
      json::dumpTo(out_, each(r));
    }
    out_.push_back(']');
  }
  void close() { out_.push_back('}'); }

private:
  std::string& out_;
  bool first_ = true;
};

// An item is dropped only when it is done, has no outbox entry, and has a close time that reads
// and is at least TOMBSTONE_MS old. For example, closed exactly nowMs - TOMBSTONE_MS ago gives a
// difference equal to TOMBSTONE_MS, which is not less, so the item is dropped.
bool itemKept(const Item& item, const IdSet& withOperation, std::int64_t nowMs) {
  if (item.state != ItemState::done || contains(withOperation, item.id)) return true;
  if (!item.closedAt) return true;
  auto closed = parseInstant(*item.closedAt);
  // A close time that does not read is kept rather than risk losing the tombstone.
  return !closed || nowMs - *closed < TOMBSTONE_MS;
}

// Returns null when the field is absent and returns a non-array unchanged. Each entry is kept only
// if it parses, its updatedAt reads and lies in the window [nowMs - LESSON_MS, nowMs], its source
// item exists and lessonStillHolds accepts it. If the source item is done, it must also have a
// readable close time younger than TOMBSTONE_MS.
json::Value keptLessons(const State& s, std::int64_t nowMs) {
  const json::Value* v = s.fields.get("routingLearning");
  if (!v || !v->isArray()) return v ? *v : json::Value();
  // The map holds string_views into the ids of s.items; they stay valid because s is const for the
  // whole call.
  std::unordered_map<std::string_view, const Item*> items;
  for (const Item& i : *s.items) items.emplace(i.id, &i);
  json::Array out;
  for (const auto& raw : *v->asArray()) {
    auto lesson = fromJson<RoutingExample>(raw);
    if (!lesson) continue;
    auto at = parseInstant(lesson->updatedAt);
    if (!at || *at > nowMs || nowMs - *at > LESSON_MS) continue;
    auto it = items.find(lesson->sourceId);
    if (it == items.end()) continue;
    const Item& item = *it->second;
    if (!lessonStillHolds(s, *lesson, item.companyId)) continue;
    if (item.state == ItemState::done) {
      // The default-constructed value only fills the variable when closedAt is absent, and the
      // next line tests closedAt first, so that value is never read.
      auto closed = item.closedAt ? parseInstant(*item.closedAt) : std::expected<std::int64_t, std::string>();
      if (!item.closedAt || !closed || nowMs - *closed >= TOMBSTONE_MS) continue;
    }
    out.push_back(raw);
  }
  return out;
}

// Keeps the reactions whose replyEventId names an event that belongs to an item still in s.items;
// every other entry is dropped.
json::Value keptReactions(const State& s) {
  const json::Value* v = s.fields.get("reactions");
  if (!v || !v->isArray()) return v ? *v : json::Value();
  IdSet itemIds;
  for (const Item& i : *s.items) itemIds.insert(i.id);
  IdSet eventIds;
  for (const ItemEvent& e : *s.events)
    if (contains(itemIds, e.itemId)) eventIds.insert(e.id);
  json::Array out;
  for (const auto& r : *v->asArray())
    if (contains(eventIds, stringAt(r, "replyEventId"))) out.push_back(r);
  return out;
}

// Sets the order in which these optional fields appear in the saved text; each one is written only
// when it is present.
constexpr std::string_view kMiddleFields[] = {
    "settings",      "onboardingDrafts", "privacyCleanupPending", "notificationPreferences", "personalPins",
    "personalOrder", "hiddenItemIds",    "queueView",             "conversationSeen",        "subjectOrder",
    "workView",      "queueSort",        "queueFocused",          "subjectCreations",        "mentionReadIds",
    "notifications", "notificationAccount", "notificationReceipts"};

}  // namespace

// Restriction runs first, so a collaborator's saved text holds only what restrictWorkspace leaves.
// Members come out in a fixed order; reactions, routingLearning and items are filtered, and the
// rest are copied or derived from o.
std::string persistedText(const State& raw, const SaveOptions& o) {
  const State s = restrictWorkspace(raw);
  std::string out;
  // This is only a capacity guess. For example, 1000 events and 200 items reserve 256 + 256000 +
  // 102400 = 358656 bytes.
  out.reserve(256 + s.events->size() * 256 + s.items->size() * 512);
  Writer w(out);
  w.optional(s, "replyDelivery");
  // The filtered list is written only when the field exists, so a missing field stays missing
  // instead of becoming null.
  if (s.fields.get("reactions")) w.member("reactions", keptReactions(s));
  w.member("apiOrigin", o.apiOrigin);
  w.optional(s, "profilePhotos");
  w.optional(s, "profilePhotoDraft");
  if (s.fields.get("routingLearning")) w.member("routingLearning", keptLessons(s, o.nowMs));
  w.optional(s, "localFiles");
  w.optional(s, "replyDrafts");
  w.optional(s, "composerDrafts");
  w.member("version", 1);
  w.member("cursor", static_cast<long long>(o.cursor));
  for (std::string_view f : kMiddleFields) w.optional(s, f);
  w.member("companyName", s.companyName);
  w.member("seenFirstRun", s.seenFirstRun);
  w.member("meId", s.meId);
  w.member("timezone", s.timezone);

  IdSet withOperation;
  // Items named by an outbox entry are collected so that itemKept keeps them even after their
  // tombstone time has passed.
  for (const PendingOp& op : *s.pending) withOperation.insert(op.itemId);
  std::vector<const Item*> items;
  items.reserve(s.items->size());
  for (const Item& i : *s.items)
    if (itemKept(i, withOperation, o.nowMs)) items.push_back(&i);
  w.list("items", items, [](const Item* i) { return toJson(*i); });
  w.list("events", *s.events, [](const ItemEvent& e) { return toJson(e); });
  w.list("areas", *s.areas, [](const Area& a) { return toJson(a); });
  w.list("people", *s.people, [](const Person& p) { return toJson(p); });
  w.list("pending", *s.pending, [](const PendingOp& op) { return toJson(op); });
  w.member("savedAt", formatInstant(o.nowMs));
  // The flag is written only when it is true, so its absence in the text means false.
  if (o.legacyMigrationPending) w.member("legacyMigrationPending", true);
  w.close();
  return out;
}

// Checks only the shape of the document: an object with an integer version and five arrays. The
// records inside those arrays are not looked at.
bool validStore(const json::Value& doc) {
  if (!doc.isObject()) return false;
  const json::Value* version = doc.get("version");
  if (!version || !version->isInteger()) return false;
  for (std::string_view list : {"pending", "items", "events", "people", "areas"}) {
    const json::Value* v = doc.get(list);
    if (!v || !v->isArray()) return false;
  }
  return true;
}

// Text that does not parse is reported as not valid rather than as an error.
bool validStore(std::string_view text) {
  auto doc = json::parse(text);
  return doc && validStore(*doc);
}

}  // namespace veltrin::store
