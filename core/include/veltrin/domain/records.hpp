// The records every part of the application reads and writes: items, their
// events, subjects (`Area`), people, company settings and the small records
// that ride along. They are plain data whose member names are the wire names;
// the same JSON travels to the service, in sync frames and in the saved
// workspace.
//
// Conventions:
// - A field the wire always carries but may set to null is `Nullable<T>`
//   (nullopt is null). A field older records may leave out is `Field<T>`
//   (absent, null or a value), so a record written back says exactly what it
//   said when it was read.
// - Instants stay the strings they were on the wire ("…T…Z"); rules parse them
//   where they compare times, and an unparsable one reads as no time.
// - Members this version does not know are kept in `extra` and written back.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/field.hpp"
#include "veltrin/json.hpp"

namespace veltrin::domain {

template <class T>
using Nullable = std::optional<T>;

// Longest item body and reply, and longest closing outcome, in characters.
inline constexpr std::size_t BODY_MAX = 4000;
inline constexpr std::size_t OUTCOME_MAX = 500;

// ---- Enumerations (enumerators spelled as on the wire) ----

enum class ItemState : std::uint8_t { needs_routing, clarifying, scheduled, open, snoozed, done };
enum class ItemType : std::uint8_t { request, decision, question, fyi };
enum class Visibility : std::uint8_t { public_, private_ };
enum class Priority : std::uint8_t { high, normal, low };
enum class EventKind : std::uint8_t {
  created, routed, delivered, claimed, reassigned, owner_transferred, closed, reopened, reply,
  retyped, snoozed, woken, due_changed, nudged, escalated, urgency_disputed, priority_changed, agent
};
enum class MembershipKind : std::uint8_t { member, collaborator };
enum class AreaCadence : std::uint8_t { company, hourly, daily };
enum class SuggestionSource : std::uint8_t { ai, basic };
enum class OwnerBasis : std::uint8_t { finished, claimed, answered };
enum class AgentRunState : std::uint8_t {
  ready, running, blocked, awaiting_approval, returned, approved, unavailable, cancelled
};
enum class AgentMode : std::uint8_t { work, note };
enum class AgentHelpState : std::uint8_t { working, needs_human, returned };

// The wire names of an enumeration, in enumerator order.
template <class E>
std::span<const std::string_view> wireNames();

template <> std::span<const std::string_view> wireNames<ItemState>();
template <> std::span<const std::string_view> wireNames<ItemType>();
template <> std::span<const std::string_view> wireNames<Visibility>();
template <> std::span<const std::string_view> wireNames<Priority>();
template <> std::span<const std::string_view> wireNames<EventKind>();
template <> std::span<const std::string_view> wireNames<MembershipKind>();
template <> std::span<const std::string_view> wireNames<AreaCadence>();
template <> std::span<const std::string_view> wireNames<SuggestionSource>();
template <> std::span<const std::string_view> wireNames<OwnerBasis>();
template <> std::span<const std::string_view> wireNames<AgentRunState>();
template <> std::span<const std::string_view> wireNames<AgentMode>();
template <> std::span<const std::string_view> wireNames<AgentHelpState>();

template <class E>
std::string_view wireName(E value) {
  return wireNames<E>()[static_cast<std::size_t>(value)];
}

template <class E>
std::optional<E> fromWireName(std::string_view name) {
  auto names = wireNames<E>();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// ---- Records ----

// A person likely to own a suggested subject, and why.
struct HistoryOwner {
  std::string personId;
  OwnerBasis basis = OwnerBasis::finished;
  std::int64_t count = 0;
  json::Object extra;
  friend bool operator==(const HistoryOwner&, const HistoryOwner&) = default;
};

// A new subject proposed for held work or work in the catch-all subject.
struct SubjectSuggestion {
  std::string name;
  Nullable<std::string> parentId;
  SuggestionSource source = SuggestionSource::basic;
  Field<std::vector<HistoryOwner>> owners;
  json::Object extra;
  friend bool operator==(const SubjectSuggestion&, const SubjectSuggestion&) = default;
};

// One request, question, decision or note moving through the state machine.
struct Item {
  std::string id;
  std::string companyId;
  Field<Visibility> visibility;  // absent reads as public
  ItemType type = ItemType::request;
  std::string body;
  std::string senderId;
  Nullable<std::string> ownerId;
  Field<std::vector<std::string>> eligibleOwnerIds;  // absent reads as empty
  Field<std::string> claimedAt;
  Nullable<std::string> areaId;
  Nullable<std::string> fallbackOwnerId;
  ItemState state = ItemState::needs_routing;
  Nullable<std::string> dueAt;
  bool dueIsInferred = false;
  bool urgent = false;
  Field<Priority> priority;  // absent reads as normal
  std::string deliverAt;
  Nullable<std::string> deliveredAt;
  Nullable<std::string> closedAt;
  Nullable<std::string> outcome;
  Nullable<std::string> snoozedUntil;
  bool hasSnoozed = false;
  bool hasReopened = false;
  Nullable<std::string> routingId;
  Field<SubjectSuggestion> suggestedSubject;
  std::vector<std::string> watcherIds;
  std::int64_t version = 1;
  std::string createdAt;
  std::string updatedAt;
  json::Object extra;
  friend bool operator==(const Item&, const Item&) = default;
};

// One line of an item's history.
struct ItemEvent {
  std::string id;
  std::string itemId;
  Nullable<std::string> actorId;  // null when the system acted
  EventKind kind = EventKind::created;
  Nullable<std::string> body;
  json::Object data;  // kind-specific details, empty when there are none
  std::string createdAt;
  json::Object extra;
  friend bool operator==(const ItemEvent&, const ItemEvent&) = default;
};

// A subject: one node of the company's subject tree.
struct Area {
  std::string id;
  std::string companyId;
  std::string name;
  std::vector<std::string> aliases;
  Nullable<std::string> ownerId;  // kept equal to the first of ownerIds
  Field<std::vector<std::string>> ownerIds;
  Nullable<std::string> fallbackId;
  Field<std::string> parentId;  // absent or null: top level
  Nullable<std::string> archivedAt;
  Field<bool> catchAll;
  Field<AreaCadence> cadence;  // absent reads as company
  Field<std::string> brand;
  Field<bool> hasHiddenChildren;
  json::Object extra;
  friend bool operator==(const Area&, const Area&) = default;
};

struct Person {
  std::string id;
  std::string companyId;
  std::string name;
  std::string email;
  Nullable<std::string> role;
  bool isAdmin = false;
  Nullable<std::string> deactivatedAt;
  Field<MembershipKind> membershipKind;  // absent reads as member
  Field<std::vector<std::string>> subjectAccessIds;
  Field<std::int64_t> accessVersion;
  Field<std::string> title;
  Field<std::string> avatarVersion;
  Field<std::string> language;
  Field<std::string> joinedAt;
  json::Object extra;
  friend bool operator==(const Person&, const Person&) = default;
};

struct QuietHours {
  std::string start;  // "HH:MM"
  std::string end;
  json::Object extra;
  friend bool operator==(const QuietHours&, const QuietHours&) = default;
};

struct CompanySettings {
  std::string id;
  std::string name;
  std::string timezone;
  std::vector<std::string> batchWindows;
  Field<QuietHours> quietHours;
  Field<std::string> subjectLanguage;
  Field<bool> aiMatching;  // absent reads as on
  json::Object extra;
  friend bool operator==(const CompanySettings&, const CompanySettings&) = default;
};

// A person's away period, as far as the client reads it.
struct Coverage {
  std::string toAt;
  Nullable<std::string> coveredById;
  json::Object extra;
  friend bool operator==(const Coverage&, const Coverage&) = default;
};

// One piece of routing evidence.
struct RoutingExample {
  std::string sourceId;
  std::string companyId;  // in the learning list, a scope string
  std::string body;
  std::string areaId;
  std::string updatedAt;
  Field<std::string> source;  // "completion" marks finished work
  Field<std::string> senderId;
  json::Object extra;
  friend bool operator==(const RoutingExample&, const RoutingExample&) = default;
};

// The short state of an agent run attached to an item.
struct AgentRunSummary {
  std::string id;
  std::string itemId;
  std::string agentId;
  std::string agentName;
  AgentRunState state = AgentRunState::ready;
  Field<AgentMode> mode;
  Field<AgentHelpState> helpState;
  json::Object extra;
  friend bool operator==(const AgentRunSummary&, const AgentRunSummary&) = default;
};

// ---- Reading the fields the way every rule reads them ----

// `ownerIds` when present and not empty, else `ownerId` when set, else none.
std::vector<std::string> areaOwners(const Area& area);

inline Visibility visibilityOf(const Item& item) { return item.visibility.valueOr(Visibility::public_); }
inline Priority priorityOf(const Item& item) { return item.priority.valueOr(Priority::normal); }
inline MembershipKind membershipOf(const Person& person) {
  return person.membershipKind.valueOr(MembershipKind::member);
}
inline AreaCadence cadenceOf(const Area& area) { return area.cadence.valueOr(AreaCadence::company); }
inline bool isCatchAll(const Area& area) { return area.catchAll.valueOr(false); }
std::vector<std::string> eligibleOwnersOf(const Item& item);

// The item's deadline in milliseconds: none when `dueAt` is null or not an
// instant, or when the date was only inferred by the system.
std::optional<std::int64_t> deadlineMs(const Item& item);

// ---- JSON in and out ----

// Reads a record; a wrong type, a missing required member or an unknown
// enumeration value gives one plain sentence naming the member.
template <class R>
std::expected<R, std::string> fromJson(const json::Value& value);

template <> std::expected<HistoryOwner, std::string> fromJson<HistoryOwner>(const json::Value&);
template <> std::expected<SubjectSuggestion, std::string> fromJson<SubjectSuggestion>(const json::Value&);
template <> std::expected<Item, std::string> fromJson<Item>(const json::Value&);
template <> std::expected<ItemEvent, std::string> fromJson<ItemEvent>(const json::Value&);
template <> std::expected<Area, std::string> fromJson<Area>(const json::Value&);
template <> std::expected<Person, std::string> fromJson<Person>(const json::Value&);
template <> std::expected<QuietHours, std::string> fromJson<QuietHours>(const json::Value&);
template <> std::expected<CompanySettings, std::string> fromJson<CompanySettings>(const json::Value&);
template <> std::expected<Coverage, std::string> fromJson<Coverage>(const json::Value&);
template <> std::expected<RoutingExample, std::string> fromJson<RoutingExample>(const json::Value&);
template <> std::expected<AgentRunSummary, std::string> fromJson<AgentRunSummary>(const json::Value&);

// Reads a JSON array of records; the first bad one names its position.
template <class R>
std::expected<std::vector<R>, std::string> listFromJson(const json::Value& value) {
  const json::Array* array = value.asArray();
  if (!array) return std::unexpected(std::string("Expected a JSON array of records."));
  std::vector<R> out;
  out.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto record = fromJson<R>((*array)[i]);
    if (!record) return std::unexpected("Record " + std::to_string(i) + ": " + record.error());
    out.push_back(std::move(*record));
  }
  return out;
}

// Writes the known members in a fixed order, then the kept unknown ones.
json::Value toJson(const HistoryOwner&);
json::Value toJson(const SubjectSuggestion&);
json::Value toJson(const Item&);
json::Value toJson(const ItemEvent&);
json::Value toJson(const Area&);
json::Value toJson(const Person&);
json::Value toJson(const QuietHours&);
json::Value toJson(const CompanySettings&);
json::Value toJson(const Coverage&);
json::Value toJson(const RoutingExample&);
json::Value toJson(const AgentRunSummary&);

template <class R>
json::Value listToJson(const std::vector<R>& records) {
  json::Array out;
  out.reserve(records.size());
  for (const R& r : records) out.push_back(toJson(r));
  return out;
}

}  // namespace veltrin::domain
