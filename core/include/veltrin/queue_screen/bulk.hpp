// What a selection of rows may have done to it at once. Each action must hold
// for every selected item: a selection mixing claimable and owned work offers
// neither Claim nor Mark as done, so no item is changed by surprise.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin {

// The longest outcome the bulk bar takes (characters, as the field counts them).
inline constexpr std::size_t BULK_OUTCOME_LIMIT = 500;

struct GiveCandidate {
  std::string id;
  std::string name;
};

struct BulkChoices {
  bool canClaim = false;
  // Every item is the person's, open or snoozed, and not a decision (a
  // decision needs its own outcome).
  bool canDone = false;
  // Active people other than the person who may own every selected item;
  // offered only when every item is the person's and open or snoozed.
  std::vector<GiveCandidate> give;
};

// `ids` are read from the visible state; an id not there allows nothing.
BulkChoices bulkChoices(const store::State& visible, std::span<const std::string> ids, const Host& host);

}  // namespace veltrin
