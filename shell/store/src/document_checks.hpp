// What every saved document must be, checked before it is written and after
// every decryption: within the size limit, JSON, and shaped like a saved
// workspace (an integer `version` and the five record arrays).
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "veltrin/json.hpp"

namespace veltrin::shell::store {

inline constexpr std::size_t kMaxDocumentBytes = 134'217'728;  // 128 MiB

// The parsed document when it passes, else the sentence of the first check
// that failed.
std::expected<json::Value, std::string> checkDocument(std::string_view text);

// Whether the document asks for the privacy write path: its member
// `privacyCleanupPending` is the JSON value true.
bool requestsPrivacyCleanup(const json::Value& document);

}  // namespace veltrin::shell::store
