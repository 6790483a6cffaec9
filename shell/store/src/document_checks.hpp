// What every saved document must be, checked before it is written and after
// every decryption: within the size limit, JSON, and shaped like a saved
// workspace (an integer `version` and the five record arrays).
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace veltrin::shell::store {

inline constexpr std::size_t kMaxDocumentBytes = 134'217'728;  // 128 MiB

// What the store needs to know about a document that passed the checks.
struct DocumentShape {
  // The member `privacyCleanupPending` is the JSON value true: the write
  // takes the privacy path.
  bool privacyCleanupPending = false;
};

// The document's shape when it passes, else the sentence of the first check
// that failed.
std::expected<DocumentShape, std::string> checkDocument(std::string_view text);

}  // namespace veltrin::shell::store
