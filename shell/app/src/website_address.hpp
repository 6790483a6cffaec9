#pragma once
// The checks `open_website` makes on its address before anything is opened.
// Pure: a text in, the address to open (as the URL parser normalises it) or
// the refusal sentence out.
#include <expected>
#include <string>
#include <string_view>

namespace veltrin::shell {

inline constexpr std::string_view websiteWindowSentence =
    "Website links are available only in the main application window.";
inline constexpr std::string_view websiteAddressSentence = "Choose a public http or https website link.";
inline constexpr std::string_view browserFailedSentence = "Could not open the default browser.";

// 1 to 2,048 bytes, no control characters, no Unicode white space.
bool isPlainAddressText(std::string_view text);

// The host as the URL parser serialises it (IPv6 in brackets). Surrounding
// brackets and every trailing dot are removed before it is judged; a name
// with an empty label ("a..b", ".com") is refused.
bool isPublicHost(std::string_view host);

// All checks in order; the normalised address on success.
std::expected<std::string, std::string> checkWebsiteAddress(std::string_view text);

}  // namespace veltrin::shell
