#pragma once
// Opening addresses in the person's default browser: `open_website` for any
// public web page, and the link opener for the allowed sign-in, billing and
// product addresses.
#include <veltrin/json.hpp>

#include <expected>
#include <string>

namespace veltrin::shell {

// The command `open_website` after its window check.
std::expected<json::Value, std::string> openWebsite(const std::string& text);

// The link opener's `open_url`: only addresses on the allowed list.
std::expected<json::Value, std::string> openAllowedLink(const std::string& text);

}  // namespace veltrin::shell
