/*
 * Reads and writes status kept as flags in each pending operation's `extra` object, decides which
 * outbox operations belong to an account and which of them shield an item from the service's copy,
 * and picks the next operation to send. The setters keep the flags consistent: setting an error or
 * acknowledging an operation also clears `retrying`.
 */
#include "veltrin/sync/outbox.hpp"

#include <unordered_set>

namespace veltrin::sync {

using store::PendingOp;

namespace {

// A flag counts only when it is present and a boolean true; any other value reads as false.
bool flag(const PendingOp& op, std::string_view key) {
  const json::Value* v = op.extra.find(key);
  return v && v->asBool().value_or(false);
}

}  // namespace

std::optional<std::string> errorOf(const PendingOp& op) {
  const json::Value* v = op.extra.find("error");
  if (!v || !v->isString()) return std::nullopt;
  return *v->asString();
}

bool isRetrying(const PendingOp& op) { return flag(op, "retrying"); }
bool isLocalOnly(const PendingOp& op) { return flag(op, "localOnly"); }
bool isAcknowledged(const PendingOp& op) { return flag(op, "acknowledged"); }

// Zero when the value is absent or not an integer.
std::int64_t acknowledgedCursor(const PendingOp& op) {
  const json::Value* v = op.extra.find("acknowledgedCursor");
  return v ? v->asInteger().value_or(0) : 0;
}

const json::Value* claimBaseOf(const PendingOp& op) {
  const json::Value* v = op.extra.find("claimBase");
  return v && v->isObject() ? v : nullptr;
}

void setError(PendingOp& op, std::string_view text) {
  op.extra.set("error", json::Value(text));
  op.extra.erase("retrying");
}

void clearError(PendingOp& op) { op.extra.erase("error"); }

void setRetrying(PendingOp& op, bool retrying) {
  if (retrying) op.extra.set("retrying", json::Value(true));
  else op.extra.erase("retrying");
}

void acknowledge(PendingOp& op, std::int64_t cursor) {
  op.extra.set("acknowledged", json::Value(true));
  op.extra.set("acknowledgedCursor", json::Value(static_cast<long long>(cursor)));
  op.extra.erase("retrying");
}

// Both ids must be present, and each must equal the account's.
bool belongsTo(const PendingOp& op, const Account& account) {
  const std::string* company = op.companyId.get();
  const std::string* person = op.personId.get();
  return company && person && *company == account.companyId && *person == account.personId;
}

// Claim, pin, priority, order and reaction operations do not protect; every other kind does.
bool protectsItem(std::string_view kind) {
  return kind != "claim" && kind != "set_pin" && kind != "set_priority" && kind != "set_order" &&
         kind != "set_reaction";
}

bool isProtected(const store::State& state, std::string_view itemId, const Account& account) {
  for (const PendingOp& op : *state.pending)
    if (op.itemId == itemId && belongsTo(op, account) && protectsItem(op.kind) && !errorOf(op)) return true;
  return false;
}

// Only the first operation of each item, in outbox order, may be sent. While that one has an error
// or is not ready yet, later operations on the same item wait. Example: A (errored) and then B on
// item x gives nothing for x. Local-only operations and other accounts' operations are skipped
// before the item is marked, so they block nothing.
const PendingOp* nextSendable(const store::State& state, const Account& account, std::int64_t nowMs) {
  std::unordered_set<std::string_view> waitingItems;
  for (const PendingOp& op : *state.pending) {
    if (isLocalOnly(op) || !belongsTo(op, account)) continue;
    bool first = waitingItems.insert(op.itemId).second;
    if (!first || errorOf(op)) continue;
    if (op.readyAt.hasValue() && *op.readyAt > nowMs) continue;
    return &op;
  }
  return nullptr;
}

}  // namespace veltrin::sync
