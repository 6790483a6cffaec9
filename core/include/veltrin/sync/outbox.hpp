// The outbox as the synchroniser reads it: which entry goes next, which items
// an entry protects from the service's copy, and the members of an entry that
// only the synchroniser uses (they travel in `PendingOp::extra`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/store/state.hpp"

namespace veltrin::sync {

inline constexpr std::string_view SAVE_FAILED =
    "This action is not saved on this device. Keep Veltrin open and try again.";
inline constexpr std::string_view INCOMPLETE = "This saved action is incomplete. Please check the item and try again.";
inline constexpr std::string_view ITEM_CHANGED = "This item changed. Please check it before trying again.";
inline constexpr std::string_view SIGN_IN_EXPIRED = "Your sign-in expired. Your unsent work is saved on this device.";
inline constexpr std::string_view FALLBACK_REFUSAL = "That didn\u2019t work. Nothing was lost. Try again.";

// The signed-in person the engine works for.
struct Account {
  std::string companyId;
  std::string personId;
  std::string key() const { return companyId + ":" + personId; }
};

// ---- Members kept in `extra` ----
std::optional<std::string> errorOf(const store::PendingOp& op);
bool isRetrying(const store::PendingOp& op);
bool isLocalOnly(const store::PendingOp& op);
bool isAcknowledged(const store::PendingOp& op);
std::int64_t acknowledgedCursor(const store::PendingOp& op);
const json::Value* claimBaseOf(const store::PendingOp& op);

void setError(store::PendingOp& op, std::string_view text);
void clearError(store::PendingOp& op);
void setRetrying(store::PendingOp& op, bool retrying);
void acknowledge(store::PendingOp& op, std::int64_t cursor);

bool belongsTo(const store::PendingOp& op, const Account& account);

// Kinds whose pending entry does not keep the service's copy of the item out:
// they change personal lists or are projected again onto the service's copy.
bool protectsItem(std::string_view kind);

// Whether this account has an entry on `itemId` that keeps the service's copy
// out. An entry with an error no longer does: it waits for the person, and
// the item must keep showing what the service holds meanwhile.
bool isProtected(const store::State& state, std::string_view itemId, const Account& account);

// The entry to send now: the first one of this account that is not
// local-only, has no error and is ready, with no earlier entry of the same
// account on its item still in the outbox. Each item's operations go strictly
// in the order they were made and items never wait for each other.
const store::PendingOp* nextSendable(const store::State& state, const Account& account, std::int64_t nowMs);

}  // namespace veltrin::sync
