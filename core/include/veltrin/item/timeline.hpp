// The conversation of one item as its page tells it: the events in the order
// people read them, each with what its label says, and which replies run on
// from the one before. Words stay with the page; a label is a kind plus the
// names it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/store/state.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin::item {

// Two replies by one person this close together (and on one local day) read
// as one run of messages.
inline constexpr std::int64_t REPLY_GROUP_MS = 5 * 60 * 1000;

struct TimelineEntry {
  domain::ItemEvent event;
  std::int64_t at = 0;        // the event's time; 0 when it does not parse
  bool madeUp = false;        // `created`/`delivered` made from the item itself
  bool awaitingAck = false;   // the local event of an operation still queued
  bool grouped = false;       // a reply continuing the reply before it
};

// Every event of the item except `routed`, plus a `created` event (and a
// `delivered` one once delivered) made from the item when none is stored.
// Sorted: events still waiting for acknowledgement last, whatever their clock
// says; then by time; `created` before anything at the same instant; then id.
std::vector<TimelineEntry> buildTimeline(const domain::Item& item, const std::vector<domain::ItemEvent>& events,
                                         const std::vector<store::PendingOp>& pending);

// Marks each reply that continues the previous entry: both replies, by the
// same person, the later at most REPLY_GROUP_MS after the earlier, on the
// same local calendar day.
Timed<void> groupReplies(std::vector<TimelineEntry>& timeline, Zone tz);

enum class LabelKind : std::uint8_t {
  created, delivered, replied, claimed, assignedUnclaimed, responsibilityChanged, givenSubject, createdSubject,
  transferredTo, transferred, markedDone, withdrew, snoozed, woken, reopened, escalated, nudged, dueChanged,
  retyped, urgencyDisputed, priorityChanged, agentNoteRequested, agentNote, agentProposed, agentApproved,
  agentDelegated, agentUpdated, workUpdated
};
std::string_view labelKey(LabelKind kind);

// What an event's label says. Names that are unknown stay nullopt and the
// page says the fallback words ("a subject owner", "the AI agent", …).
struct EventLabel {
  LabelKind kind = LabelKind::workUpdated;
  std::optional<std::string> name;     // assigned, transferred-to or subject-creating person
  std::optional<std::string> subject;  // the subject a move created
  std::optional<std::string> agent;    // the agent's name
  std::optional<std::string> text;     // the service's own sentence for a subject it gave
  bool byMe = false;                   // the person created the subject
};
EventLabel eventLabel(const domain::ItemEvent& event, const std::vector<domain::Person>& people,
                      const std::vector<domain::Area>& areas, std::string_view meId);

// Who an entry is by: the person, someone by name, someone who left, or the
// system (shown as the product).
enum class ActorKind : std::uint8_t { me, person, former, system };
struct Actor {
  ActorKind kind = ActorKind::system;
  std::string name;  // empty for the system and for someone who left
};
Actor actorOf(const domain::Nullable<std::string>& actorId, const std::vector<domain::Person>& people,
              std::string_view meId);

// Operations whose outcome cannot change who is responsible.
bool changesResponsibility(std::string_view operationKind);

}  // namespace veltrin::item
