// What an answer of the service means to the client: the status meanings
// every request shares, and the shape of a file download in pieces.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/json.hpp"

namespace veltrin::session {

enum class FailureKind {
  expired,    // 401: the session has ended
  conflict,   // 409: someone changed the record first
  transient,  // network failure (status 0), 408, 429, 5xx: try again later
  refused,    // any other status outside 2xx: the service's words
};

struct Failure {
  FailureKind kind;
  // The body's `error` text, shown word for word; nothing when the caller's
  // own fallback sentence applies.
  std::optional<std::string> message;
};

std::string_view kindName(FailureKind kind);
// Nothing for a 2xx status.
std::optional<Failure> failureOf(std::int64_t status, const json::Value& body);

// Files up to this size come whole; larger ones in pieces of this size.
inline constexpr std::int64_t DOWNLOAD_PIECE_BYTES = 3'145'728;
inline constexpr std::int64_t MAX_FILE_BYTES = 26'214'400;

struct DownloadPlan {
  bool whole = false;
  std::vector<std::int64_t> pieces;  // the exact length of each piece, in order
};
// Fails for a size that is not a whole number from 0 to 25 MiB.
std::expected<DownloadPlan, std::string> downloadPlan(const json::Value& size);

}  // namespace veltrin::session
