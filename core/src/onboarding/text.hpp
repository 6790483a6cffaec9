// Small text helpers of the onboarding rules.
#pragma once

#include <string>
#include <string_view>

#include "veltrin/host.hpp"

namespace veltrin::onboarding {

// The first `units` UTF-16 code units of `text`, never splitting a character.
std::string cutScript(std::string_view text, std::size_t units);

// Trimmed as a script string trims.
std::string trimmed(std::string_view text);

bool sameText(std::string_view a, std::string_view b, const Host& host);

}  // namespace veltrin::onboarding
