// One view-model for an item's conversation page, built from the store's
// visible state: the bar, the title and chips, the request and the timeline,
// the status panel with its one primary action, the actions list and the
// details rail. Words stay with the page: the model carries kinds, names and
// instants (milliseconds), so the page can say them in the person's language.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item {

// The longest title the page shows, and the lengths above which it is set smaller.
inline constexpr std::size_t TITLE_MAX = 600;
inline constexpr std::size_t TITLE_MEDIUM_ABOVE = 140;
inline constexpr std::size_t TITLE_SMALL_ABOVE = 400;
// "Reopen" and a decision's outcome take at most this many characters.
inline constexpr std::size_t REASON_MAX = 500;
// How many events the details rail's activity list shows.
inline constexpr std::size_t ACTIVITY_MAX = 6;

struct PageRequest {
  std::string itemId;
  std::int64_t now = 0;
  bool connected = false;
};

// The page's model, or null when the person cannot read the item (or it is
// gone). A zone the host cannot read is an error.
std::expected<json::Value, std::string> conversationPage(const store::State& visible, const PageRequest& request,
                                                         const Host& host);

// The text "Copy for AI" puts on the clipboard: who sent it, the subject and
// whether it is done; the request; the replies in time order; the outcome.
std::string copyForAi(const store::State& visible, std::string_view itemId);

// Cuts `text` to `max` script characters, ending with "…" when it was longer;
// never splits a character.
std::string cutText(std::string_view text, std::size_t max);

}  // namespace veltrin::item
