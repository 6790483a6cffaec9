// The one record every screen renders from, the outbox entry and the undo
// record.
//
// A `State` is immutable once the store publishes it. Its big lists and its
// rarer fields are held through shared pointers, so making the next state is
// a copy of a few dozen pointers plus whatever the change really touches, and
// "is this the same list as before" is a pointer comparison. That keeps a
// workspace of thousands of items and tens of thousands of events cheap to
// update on every keystroke-sized change.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/json.hpp"

namespace veltrin::store {

template <class T>
using Shared = std::shared_ptr<const T>;

template <class T>
Shared<T> share(T value) {
  return std::make_shared<const T>(std::move(value));
}

// An outbox entry. The members the store reads are typed; the ones only the
// synchroniser reads (claimBase, error, retrying, localOnly, acknowledged,
// acknowledgedCursor, clarification) and unknown ones travel in `extra`.
struct PendingOp {
  std::string id;
  std::string itemId;
  std::string kind;
  std::string at;
  domain::Field<std::string> routeAfterCreate;
  domain::Field<std::string> localEventId;
  domain::Field<std::string> companyId;
  domain::Field<std::string> personId;
  std::optional<json::Value> payload;  // nullopt: absent
  domain::Field<std::int64_t> readyAt;
  json::Object extra;
  friend bool operator==(const PendingOp&, const PendingOp&) = default;
};

// The one action that can still be taken back.
struct Undo {
  std::string label;
  std::string itemId;
  domain::Item restore;
  std::int64_t expiresAt = 0;
  std::optional<std::vector<std::string>> eventIds;
  std::optional<std::vector<domain::RoutingExample>> learningRestore;
  std::optional<std::string> learningScope;
  friend bool operator==(const Undo&, const Undo&) = default;
};

// The optional fields the store keeps as JSON, each behind its own shared
// pointer: a copy shares every value, a change replaces one.
class Fields {
public:
  const json::Value* get(std::string_view name) const;
  Shared<json::Value> shared(std::string_view name) const;
  void set(std::string name, Shared<json::Value> value);
  void set(std::string name, json::Value value) { set(std::move(name), share(std::move(value))); }
  void erase(std::string_view name);
  const std::vector<std::pair<std::string, Shared<json::Value>>>& all() const { return fields_; }

private:
  std::vector<std::pair<std::string, Shared<json::Value>>> fields_;
};

// Names of the optional fields held in `State::fields`, in the order the
// state is written as JSON.
std::span<const std::string_view> optionalFieldNames();

struct State {
  Shared<std::vector<domain::Person>> people = share(std::vector<domain::Person>{});
  Shared<std::vector<domain::Area>> areas = share(std::vector<domain::Area>{});
  Shared<std::vector<domain::Item>> items = share(std::vector<domain::Item>{});
  Shared<std::vector<domain::ItemEvent>> events = share(std::vector<domain::ItemEvent>{});
  Shared<std::vector<PendingOp>> pending = share(std::vector<PendingOp>{});
  Shared<std::optional<Undo>> undo = share(std::optional<Undo>{});
  json::Value companyName;  // null or a string
  std::int64_t cursor = 0;
  bool hydrated = false;
  bool seenFirstRun = false;
  std::string meId = "__nobody__";
  std::string timezone = "Europe/Stockholm";
  Fields fields;  // every optional field named by optionalFieldNames()
};

// A merge-style change: every member that is set replaces that field.
struct Patch {
  std::optional<Shared<std::vector<domain::Person>>> people;
  std::optional<Shared<std::vector<domain::Area>>> areas;
  std::optional<Shared<std::vector<domain::Item>>> items;
  std::optional<Shared<std::vector<domain::ItemEvent>>> events;
  std::optional<Shared<std::vector<PendingOp>>> pending;
  std::optional<Shared<std::optional<Undo>>> undo;
  std::optional<json::Value> companyName;
  std::optional<std::int64_t> cursor;
  std::optional<bool> hydrated;
  std::optional<bool> seenFirstRun;
  std::optional<std::string> meId;
  std::optional<std::string> timezone;
  // Optional fields: a value replaces, nullptr removes the field.
  std::vector<std::pair<std::string, Shared<json::Value>>> fields;

  Patch& field(std::string name, json::Value value) {
    fields.emplace_back(std::move(name), share(std::move(value)));
    return *this;
  }
  Patch& removeField(std::string name) {
    fields.emplace_back(std::move(name), nullptr);
    return *this;
  }
  bool touchesField(std::string_view name) const;
};

// Applies a patch without any pass (the store runs the passes).
State merged(const State& state, const Patch& patch);

// ---- Accounts and keys ----

// The current person's company id, or empty when they are not among people.
std::string companyOf(const State& state);
// "company:person" of the current person; empty when the person is unknown.
std::string accountOf(const State& state);
std::string itemKey(std::string_view companyId, std::string_view personId, std::string_view itemId);
const domain::Person* findPerson(const State& state, std::string_view id);
bool isActive(const domain::Person& person);

// ---- JSON ----

json::Value toJson(const PendingOp& op);
std::expected<PendingOp, std::string> pendingFromJson(const json::Value& value);
json::Value toJson(const Undo& undo);
std::expected<Undo, std::string> undoFromJson(const json::Value& value);

// One field of the state by its name; nullopt for an absent optional field
// or a name the state does not have.
std::optional<json::Value> stateField(const State& state, std::string_view name);
// The whole state as one JSON object, every field by its name.
json::Value stateToJson(const State& state);
// Reads the named fields of `object` into a patch; members that are not
// fields of the state are ignored. Used by the boundary's `set`.
std::expected<Patch, std::string> patchFromJson(const json::Object& object);

}  // namespace veltrin::store
