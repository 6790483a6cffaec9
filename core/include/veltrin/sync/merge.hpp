// Taking the service's answers into the store: a pull (diff or snapshot), a
// live data frame, and the item an operation's result carries. Each is a pure
// function from the current state to one patch.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "veltrin/store/state.hpp"
#include "veltrin/sync/answers.hpp"
#include "veltrin/sync/outbox.hpp"

namespace veltrin::sync {

// Item id to the version the service gave a creation this device sent.
using ConfirmedCreations = std::map<std::string, std::int64_t>;

struct MergeContext {
  Account account;
  // The operation this answer settles, and the cursor at which the service
  // accepted it; an answer read before that cursor is ignored whole.
  std::optional<std::string> acknowledgedId;
  std::int64_t acknowledgedCursor = 0;
  const ConfirmedCreations* confirmedCreations = nullptr;
  // Items whose local copy may hold a change the service never took (a
  // discarded or refused operation): the service's copy replaces them even
  // when the local version number is higher.
  const std::unordered_set<std::string>* retake = nullptr;
};

struct Merged {
  bool ignored = false;  // read before the acknowledged write became visible
  store::Patch patch;
  bool dropped = false;  // items were pruned because the person may no longer read them
  std::vector<std::string> skipped;  // items of the answer a pending operation kept out
};

Merged mergeSync(const store::State& state, const SyncAnswer& answer, const MergeContext& context);

// Whether a live frame may be applied as it stands (besides the engine being
// idle): the store is this person's, the frame continues exactly from the
// store's cursor, and it carries no reply of this person that only a pull can
// match with its pending operation.
bool frameApplies(const store::State& state, const LiveFrame& frame, const Account& account);

struct FrameApplied {
  store::Patch patch;
  // Items the frame changed that a pending operation of this account keeps
  // out; a pull has to bring them once the operation settles.
  std::vector<std::string> skipped;
};

FrameApplied applyFrame(const store::State& state, const LiveFrame& frame, const Account& account);

// The item a claim would make of `serviceCopy` for this person at the claim's
// time, or nothing when the item rules would not allow it.
std::optional<domain::Item> projectClaim(const domain::Item& serviceCopy, const store::State& state,
                                         const store::PendingOp& claim, const Account& account);

// Replaces (or adds) one item in a list of items.
void putItem(std::vector<domain::Item>& items, const domain::Item& item);

}  // namespace veltrin::sync
