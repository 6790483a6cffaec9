#pragma once
// The link opener: the addresses it may open in the default browser, and the
// script that sends the page's new-window link clicks to it.
#include <optional>
#include <string>
#include <string_view>

namespace veltrin::shell {

// The normalised address when `text` is on the allowed list (HTTPS only).
std::optional<std::string> allowedLinkAddress(std::string_view text);

// Placed in every page before its own scripts.
std::string_view linkOpenerClickScript();

}  // namespace veltrin::shell
