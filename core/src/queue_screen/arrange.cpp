/*
 * Reads and writes a person's manual queue order and pins. effectivePreferences merges the
 * account's saved personalPins and personalOrder with pending set_order and set_pin operations
 * through queuePreferences. The failure queries expose operations whose error is set.
 * saveManualOrder and setPinned queue a pending operation when the store is connected, and
 * otherwise write the per-account field directly. retryPreference clears an error and
 * discardPreference drops the operation. Each write copies the pending list, edits the copy and
 * applies it through one Patch.
 */
#include "veltrin/queue_screen/arrange.hpp"

#include <algorithm>

#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/queue_order.hpp"

namespace veltrin {

namespace {

// An operation counts as failed when "error" is present, is not null and is not an empty string. A
// non-string error, such as a number, also counts.
bool failed(const store::PendingOp& op) {
  const json::Value* error = op.extra.find("error");
  return error && !error->isNull() && !(error->isString() && error->asString()->empty());
}

// A missing company or person on the operation matches anyone. Only a present value that differs
// excludes the operation.
bool ofPerson(const store::PendingOp& op, std::string_view companyId, std::string_view personId) {
  if (const std::string* c = op.companyId.get(); c && *c != companyId) return false;
  if (const std::string* p = op.personId.get(); p && *p != personId) return false;
  return true;
}

// Reads fields[field][account] as a list of strings and skips entries that are not strings. Any
// missing level yields an empty list.
std::vector<std::string> accountIds(const store::State& state, std::string_view field, const std::string& account) {
  std::vector<std::string> out;
  if (const json::Value* map = state.fields.get(field))
    if (const json::Value* list = map->get(account))
      if (const json::Array* entries = list->asArray())
        for (const json::Value& entry : *entries)
          if (const std::string* id = entry.asString()) out.push_back(*id);
  return out;
}

// The per-account map `field` with the account's entry replaced.
json::Value withAccountEntry(const store::State& state, std::string_view field, const std::string& account,
                             json::Value entry) {
  json::Object map;
  // Other accounts' entries are copied over unchanged. A field that is missing or not an object
  // starts as an empty map.
  if (const json::Value* current = state.fields.get(field))
    if (const json::Object* object = current->asObject()) map = *object;
  map.set(account, std::move(entry));
  return map;
}

store::PendingOp operation(const store::State& state, std::string kind, std::string_view itemId, json::Value payload,
                           std::int64_t nowMs, const Host& host) {
  store::PendingOp op;
  op.id = makeId("op", nowMs, host);
  op.itemId = std::string(itemId);
  op.kind = std::move(kind);
  op.at = formatInstant(nowMs);
  op.companyId = store::companyOf(state);
  op.personId = state.meId;
  op.payload = std::move(payload);
  op.readyAt = nowMs;
  return op;
}

}  // namespace

std::expected<std::optional<std::vector<std::string>>, std::string> buildManualOrder(
    std::span<const std::string> sectionIds, std::span<const std::string> savedOrder, const OrderMove& move) {
  // The limit applies to the full result, including the saved ids appended after the section. A
  // no-change nullopt passes through as a success.
  auto order = moveQueueItem(sectionIds, savedOrder, move.movingId, move.targetId, move.after);
  if (order && order->size() > MANUAL_ORDER_LIMIT) return std::unexpected(std::string(REFUSE_ORDER_LIMIT));
  return order;
}

QueuePreferences effectivePreferences(const store::State& state) {
  const std::string company = store::companyOf(state);
  // Both source maps are keyed by company and person id joined with a colon.
  const std::string account = company + ":" + state.meId;
  std::vector<PendingQueueOp> pending;
  for (const store::PendingOp& op : *state.pending) {
    if (op.kind != "set_order" && op.kind != "set_pin") continue;
    PendingQueueOp read;
    read.kind = op.kind;
    read.itemId = op.itemId;
    if (const std::string* c = op.companyId.get()) read.companyId = *c;
    if (const std::string* p = op.personId.get()) read.personId = *p;
    // Failed operations are passed along with their flag, so queuePreferences decides how they
    // count.
    read.failed = failed(op);
    if (op.payload) {
      if (const json::Value* ids = op.payload->get("itemIds"); ids && ids->asArray())
        for (const json::Value& id : *ids->asArray())
          if (const std::string* s = id.asString()) read.itemIds.push_back(*s);
      if (const json::Value* pinned = op.payload->get("pinned")) read.pinned = pinned->asBool();
    }
    pending.push_back(std::move(read));
  }
  QueuePreferenceSource source;
  source.meId = state.meId;
  source.items = *state.items;
  source.personalPins.emplace(account, accountIds(state, "personalPins", account));
  source.personalOrder.emplace(account, accountIds(state, "personalOrder", account));
  source.pending = pending;
  return queuePreferences(source, company);
}

// True when any failed set_order operation belongs to this person in the current company.
bool failedOrderWaits(const store::State& state) {
  const std::string company = store::companyOf(state);
  return std::ranges::any_of(*state.pending, [&](const store::PendingOp& op) {
    return op.kind == "set_order" && failed(op) && ofPerson(op, company, state.meId);
  });
}

namespace {

bool preferenceOf(const store::State& state, const store::PendingOp& op) {
  return (op.kind == "set_order" || op.kind == "set_pin") && ofPerson(op, store::companyOf(state), state.meId);
}

FailedPreference failure(const store::PendingOp& op) {
  const json::Value* error = op.extra.find("error");
  const std::string* text = error ? error->asString() : nullptr;
  // A missing error, or one that is not a string, gives empty text, even though a non-string error
  // still counts as failed.
  return {op.id, op.itemId, text ? *text : std::string()};
}

}  // namespace

// Returns the first failed order operation, in pending-list order.
std::optional<FailedPreference> failedOrder(const store::State& state) {
  for (const store::PendingOp& op : *state.pending)
    if (op.kind == "set_order" && failed(op) && preferenceOf(state, op)) return failure(op);
  return std::nullopt;
}

std::vector<FailedPreference> failedPins(const store::State& state) {
  std::vector<FailedPreference> out;
  for (const store::PendingOp& op : *state.pending)
    if (op.kind == "set_pin" && failed(op) && preferenceOf(state, op)) out.push_back(failure(op));
  return out;
}

// This counts failed operations as well as waiting ones.
bool pinWaits(const store::State& state, std::string_view itemId) {
  return std::ranges::any_of(*state.pending, [&](const store::PendingOp& op) {
    return op.kind == "set_pin" && op.itemId == itemId && preferenceOf(state, op);
  });
}

// This only applies to this person's failed preference operations; otherwise it returns false and
// leaves the store untouched. Erasing the error makes the operation count as waiting again.
bool retryPreference(store::Store& store, std::string_view opId) {
  const store::State& state = store.get();
  std::vector<store::PendingOp> pending = *state.pending;
  auto op = std::ranges::find(pending, opId, &store::PendingOp::id);
  if (op == pending.end() || !preferenceOf(state, *op) || !failed(*op)) return false;
  op->extra.erase("error");
  store::Patch patch;
  patch.pending = store::share(std::move(pending));
  store.set(patch);
  return true;
}

// Unlike retry, this does not require a failure, so a waiting operation can be dropped too.
bool discardPreference(store::Store& store, std::string_view opId) {
  const store::State& state = store.get();
  std::vector<store::PendingOp> pending = *state.pending;
  auto op = std::ranges::find(pending, opId, &store::PendingOp::id);
  if (op == pending.end() || !preferenceOf(state, *op)) return false;
  pending.erase(op);
  store::Patch patch;
  patch.pending = store::share(std::move(pending));
  store.set(patch);
  return true;
}

void saveManualOrder(store::Store& store, std::vector<std::string> order, std::string_view movedId, std::int64_t nowMs) {
  const store::State& state = store.get();
  const std::string account = store::accountOf(state);
  store::Patch patch;
  // When connected, the order travels as a set_order operation tagged with the moved item. When
  // not, personalOrder is overwritten at once.
  if (store.connected) {
    std::vector<store::PendingOp> pending = *state.pending;
    pending.push_back(operation(state, "set_order", movedId,
                                json::Object{{"itemIds", json::Array(order.begin(), order.end())}}, nowMs,
                                store.host()));
    patch.pending = store::share(std::move(pending));
  } else {
    patch.field("personalOrder",
                withAccountEntry(state, "personalOrder", account, json::Array(order.begin(), order.end())));
  }
  // Either way the account's sort mode switches to manual in the same patch.
  patch.field("queueSort", withAccountEntry(state, "queueSort", account, std::string("manual")));
  store.set(patch);
}

void setPinned(store::Store& store, std::string_view itemId, bool pinned, std::int64_t nowMs) {
  const store::State& state = store.get();
  // The pins compared here include pending operations. A repeated request for the current state,
  // such as pinning an item whose pin is still pending, returns without writing anything.
  std::vector<std::string> pins = effectivePreferences(state).pins;
  bool now = std::ranges::find(pins, itemId) != pins.end();
  if (now == pinned) return;
  const std::string account = store::accountOf(state);
  store::Patch patch;
  if (store.connected) {
    std::vector<store::PendingOp> pending = *state.pending;
    pending.push_back(operation(state, "set_pin", itemId, json::Object{{"pinned", pinned}}, nowMs, store.host()));
    patch.pending = store::share(std::move(pending));
  } else {
    // Offline edits change only the saved list; pending operations are left as they are.
    std::vector<std::string> saved = accountIds(state, "personalPins", account);
    if (pinned) saved.emplace_back(itemId);
    else std::erase(saved, itemId);
    patch.field("personalPins", withAccountEntry(state, "personalPins", account, json::Array(saved.begin(), saved.end())));
  }
  store.set(patch);
}

}  // namespace veltrin
