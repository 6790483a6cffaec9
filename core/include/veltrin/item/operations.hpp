// The changes a person makes from an item's page, each run through the item
// state machine on the latest version of the item in the store. The answer
// is the state machine's result; the page hands a success to the store (which
// records the events, queues the operations and offers the undo) and shows a
// refusal word for word. Nothing here changes the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/host.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item {

enum class Intent : std::uint8_t { claim, done, withdraw, reopen, wake, reply, give, move };
std::optional<Intent> intentFromName(std::string_view name);

struct IntentArgs {
  std::optional<std::string> outcome;  // done: a decision's outcome
  std::string text;                    // reopen: the reason; reply: the body
  std::string personId;                // give: the new responsible person
  std::string areaId;                  // move: the destination subject
};

// A subject that is gone (or cannot take work) refuses a move with this.
inline constexpr std::string_view SUBJECT_GONE = "This subject is no longer available.";

// The state-machine result of `intent` on the item `itemId` of the visible
// state, acted by its current person at `now`. An item the person cannot
// read refuses like one that does not exist.
domain::Result prepareIntent(const store::State& visible, std::string_view itemId, Intent intent,
                             const IntentArgs& args, std::int64_t now, const Host& host);

}  // namespace veltrin::item
