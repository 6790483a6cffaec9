/*
 * Turns an item's events into an ordered timeline and gives each event a display label.
 * buildTimeline keeps only the item's events, drops routed ones, flags those whose local pending
 * op is still unacknowledged, adds created and delivered entries when no such events exist, and
 * sorts. groupReplies runs on that sorted list afterwards and marks replies that closely follow a
 * reply by the same person on the same local day. eventLabel maps an event's kind and data to a
 * LabelKind with optional names and text. labelKey turns a LabelKind into its string key, and
 * actorOf says who acted.
 */
#include "veltrin/item/timeline.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "veltrin/domain/waiting.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::item {

using domain::EventKind;
using domain::ItemEvent;

namespace {

// labelKey indexes this table by the LabelKind's integer value, so the entries must follow the
// enum's order exactly. A new kind needs its key at the matching position.
constexpr std::array<std::string_view, 28> kLabelKeys = {
    "created",       "delivered",        "replied",         "claimed",        "assignedUnclaimed",
    "responsibilityChanged", "givenSubject", "createdSubject", "transferredTo", "transferred",
    "markedDone",    "withdrew",         "snoozed",         "woken",          "reopened",
    "escalated",     "nudged",           "dueChanged",      "retyped",        "urgencyDisputed",
    "priorityChanged", "agentNoteRequested", "agentNote",   "agentProposed",  "agentApproved",
    "agentDelegated", "agentUpdated",    "workUpdated",
};

// An unparseable timestamp becomes 0, which sorts the entry before every timed one of the same
// acknowledgement state.
std::int64_t msOf(std::string_view iso) {
  auto ms = parseInstant(iso);
  return ms ? *ms : 0;
}

// Returns null when the key is missing or, as asString gives, when the value is not a string.
const std::string* textAt(const json::Object& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v ? v->asString() : nullptr;
}

bool flagAt(const json::Object& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v && v->asBool().value_or(false);
}

std::optional<std::string> nameOf(const std::vector<domain::Person>& people, const std::string* id) {
  if (!id) return std::nullopt;
  auto found = std::ranges::find(people, *id, &domain::Person::id);
  if (found == people.end()) return std::nullopt;
  return found->name;
}

// Builds a synthetic event whose id joins the kind's wire name and the item id with a colon, so
// the same item always gets the same id. Its data is left empty.
ItemEvent madeUpEvent(const domain::Item& item, EventKind kind, std::string_view at,
                      const domain::Nullable<std::string>& actor) {
  ItemEvent e;
  e.id = std::string(domain::wireName(kind)) + ":" + item.id;
  e.itemId = item.id;
  e.actorId = actor;
  e.kind = kind;
  e.createdAt = std::string(at);
  return e;
}

// "proposed" splits on mode: "note" gives agentNote and anything else agentProposed. Unknown or
// missing actions fall back to agentUpdated. The agent's name is set only when it is non-empty.
EventLabel agentLabel(const ItemEvent& event) {
  EventLabel label;
  if (const std::string* name = textAt(event.data, "agentName"); name && !name->empty()) label.agent = *name;
  const std::string* action = textAt(event.data, "action");
  const std::string* mode = textAt(event.data, "mode");
  std::string_view a = action ? std::string_view(*action) : std::string_view();
  if (a == "note_requested") label.kind = LabelKind::agentNoteRequested;
  else if (a == "proposed") label.kind = mode && *mode == "note" ? LabelKind::agentNote : LabelKind::agentProposed;
  else if (a == "approved") label.kind = LabelKind::agentApproved;
  else if (a == "delegated") label.kind = LabelKind::agentDelegated;
  else label.kind = LabelKind::agentUpdated;
  return label;
}

// A createdSubject flag whose area is gone leaves the plain responsibilityChanged label and never
// falls through to the "unrouted" check. The reason "unrouted" gives givenSubject, with the event
// body as text when it is non-empty.
EventLabel reassignedLabel(const ItemEvent& event, const std::vector<domain::Person>& people,
                           const std::vector<domain::Area>& areas, std::string_view meId) {
  EventLabel label{LabelKind::responsibilityChanged};
  if (flagAt(event.data, "createdSubject")) {
    const std::string* areaId = textAt(event.data, "areaId");
    auto area = areaId ? std::ranges::find(areas, *areaId, &domain::Area::id) : areas.end();
    if (area != areas.end()) {
      label.kind = LabelKind::createdSubject;
      label.subject = area->name;
      label.byMe = event.actorId && *event.actorId == meId;
      label.name = event.actorId ? nameOf(people, &*event.actorId) : std::nullopt;
    }
    return label;
  }
  if (const std::string* reason = textAt(event.data, "reason"); reason && *reason == "unrouted") {
    label.kind = LabelKind::givenSubject;
    if (event.body && !event.body->empty()) label.text = *event.body;
  }
  return label;
}

}  // namespace

// There is no range check: kind must be one of the enum's values.
std::string_view labelKey(LabelKind kind) { return kLabelKeys[static_cast<std::size_t>(kind)]; }

// Every kind string except the five listed counts, including strings this code does not know.
bool changesResponsibility(std::string_view kind) {
  return kind != "reply" && kind != "set_reaction" && kind != "set_pin" && kind != "set_order" &&
         kind != "set_priority";
}

std::vector<TimelineEntry> buildTimeline(const domain::Item& item, const std::vector<ItemEvent>& events,
                                         const std::vector<store::PendingOp>& pending) {
  // Holds views into the pending ops' local event ids. They are used only while pending is alive
  // within this call.
  std::unordered_set<std::string_view> waiting;
  for (const store::PendingOp& op : pending) {
    const std::string* local = op.localEventId.get();
    const json::Value* acknowledged = op.extra.find("acknowledged");
    if (op.itemId == item.id && local && !(acknowledged && acknowledged->asBool().value_or(false)))
      waiting.insert(*local);
  }
  std::vector<TimelineEntry> out;
  bool hasCreated = false;
  bool hasDelivered = false;
  for (const ItemEvent& e : events) {
    if (e.itemId != item.id || e.kind == EventKind::routed) continue;
    hasCreated = hasCreated || e.kind == EventKind::created;
    hasDelivered = hasDelivered || e.kind == EventKind::delivered;
    // Events whose local pending op is not yet acknowledged are flagged as awaiting
    // acknowledgement.
    out.push_back({e, msOf(e.createdAt), false, waiting.contains(e.id), false});
  }
  // With no created event, one is made from item.createdAt, with the sender as actor.
  if (!hasCreated) {
    ItemEvent e = madeUpEvent(item, EventKind::created, item.createdAt, item.senderId);
    out.push_back({std::move(e), msOf(item.createdAt), true, false, false});
  }
  // Held work has reached nobody yet, whatever its delivery stamp says.
  if (!hasDelivered && item.deliveredAt && !domain::waitsForSubject(item)) {
    // The synthetic delivery has no actor.
    ItemEvent e = madeUpEvent(item, EventKind::delivered, *item.deliveredAt, std::nullopt);
    out.push_back({std::move(e), msOf(*item.deliveredAt), true, false, false});
  }
  // Entries awaiting acknowledgement always sort after all others. Within each group, earlier
  // times come first, created wins a tie on time, and the event id breaks any remaining tie so the
  // order is deterministic.
  std::ranges::sort(out, [](const TimelineEntry& a, const TimelineEntry& b) {
    if (a.awaitingAck != b.awaitingAck) return b.awaitingAck;
    if (a.at != b.at) return a.at < b.at;
    bool aCreated = a.event.kind == EventKind::created;
    bool bCreated = b.event.kind == EventKind::created;
    if (aCreated != bCreated) return aCreated;
    return a.event.id < b.event.id;
  });
  return out;
}

// Expects the timeline sorted by buildTimeline. A reply is grouped with the entry just before it
// when that entry is also a reply by the same non-null actor, no more than REPLY_GROUP_MS later,
// and on the same local date in tz. Replies either side of local midnight stay apart. A date error
// stops the pass and leaves later entries' flags unchanged.
Timed<void> groupReplies(std::vector<TimelineEntry>& timeline, Zone tz) {
  for (std::size_t i = 1; i < timeline.size(); ++i) {
    TimelineEntry& later = timeline[i];
    const TimelineEntry& earlier = timeline[i - 1];
    // The flag is reset first, so running the pass again on a changed list drops stale grouping.
    // The first entry is never touched.
    later.grouped = false;
    if (later.event.kind != EventKind::reply || earlier.event.kind != EventKind::reply) continue;
    if (!later.event.actorId || later.event.actorId != earlier.event.actorId) continue;
    std::int64_t gap = later.at - earlier.at;
    if (gap < 0 || gap > REPLY_GROUP_MS) continue;
    auto day = localDate(later.at, tz);
    if (!day) return std::unexpected(day.error());
    auto earlierDay = localDate(earlier.at, tz);
    if (!earlierDay) return std::unexpected(earlierDay.error());
    later.grouped = *day == *earlierDay;
  }
  return {};
}

EventLabel eventLabel(const ItemEvent& event, const std::vector<domain::Person>& people,
                      const std::vector<domain::Area>& areas, std::string_view meId) {
  switch (event.kind) {
    case EventKind::created: return {LabelKind::created};
    case EventKind::delivered: return {LabelKind::delivered};
    case EventKind::reply: return {LabelKind::replied};
    case EventKind::claimed: {
      const std::string* reason = textAt(event.data, "reason");
      // Only the reason "unclaimed" gives assignedUnclaimed, naming the owner from data when
      // known.
      if (!reason || *reason != "unclaimed") return {LabelKind::claimed};
      EventLabel label{LabelKind::assignedUnclaimed};
      label.name = nameOf(people, textAt(event.data, "ownerId"));
      return label;
    }
    case EventKind::reassigned: return reassignedLabel(event, people, areas, meId);
    case EventKind::owner_transferred: {
      EventLabel label{LabelKind::transferred};
      // transferredTo is used only when the target resolves to a known person. Otherwise the
      // generic transferred label stays.
      if (auto name = nameOf(people, textAt(event.data, "to"))) {
        label.kind = LabelKind::transferredTo;
        label.name = std::move(name);
      }
      return label;
    }
    case EventKind::closed:
      return {flagAt(event.data, "withdrawn") ? LabelKind::withdrew : LabelKind::markedDone};
    case EventKind::snoozed: return {LabelKind::snoozed};
    case EventKind::woken: return {LabelKind::woken};
    case EventKind::reopened: return {LabelKind::reopened};
    case EventKind::escalated: return {LabelKind::escalated};
    case EventKind::nudged: return {LabelKind::nudged};
    case EventKind::due_changed: return {LabelKind::dueChanged};
    case EventKind::retyped: return {LabelKind::retyped};
    case EventKind::urgency_disputed: return {LabelKind::urgencyDisputed};
    case EventKind::priority_changed: return {LabelKind::priorityChanged};
    case EventKind::agent: return agentLabel(event);
    // Routed events fall through to workUpdated, though buildTimeline already leaves them out.
    case EventKind::routed: break;
  }
  return {LabelKind::workUpdated};
}

// A null actor is the system. An id that no longer matches any person is reported as former, with
// no name.
Actor actorOf(const domain::Nullable<std::string>& actorId, const std::vector<domain::Person>& people,
              std::string_view meId) {
  if (!actorId) return {ActorKind::system, {}};
  auto name = nameOf(people, &*actorId);
  // The person's own name rides along for their avatar; the page says "You".
  if (*actorId == meId) return {ActorKind::me, name.value_or("")};
  if (name) return {ActorKind::person, std::move(*name)};
  return {ActorKind::former, {}};
}

}  // namespace veltrin::item
