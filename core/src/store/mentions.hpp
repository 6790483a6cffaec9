// Mentions in a reply draft: `{personId, start, end, text}` where start and
// end are positions in the body counted as the page counts them (UTF-16 code
// units), so a draft typed on the page and checked here agree.
#pragma once

#include <string_view>

#include "veltrin/json.hpp"

namespace veltrin::store {

// Only the mentions whose exact text, beginning with "@", is still at their
// range in `body`.
json::Value intactMentions(const json::Value& mentions, std::string_view body);

// Carries mentions from `before` to `after`: the common start and end of the
// two texts are found; a mention wholly inside the common start stays, one
// wholly inside the common end moves by the change in length, any other is
// dropped; then only intact ones remain.
json::Value carriedMentions(const json::Value& mentions, std::string_view before, std::string_view after);

}  // namespace veltrin::store
