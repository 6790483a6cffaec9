// Bearer tokens: made from the OS's secure random source and kept only as
// their SHA-256, so neither the database nor the log can sign anyone in.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace veltrin::service {

// 32 random bytes in unpadded base64url: usable as a header value and as a
// WebSocket subprotocol token as they stand.
std::expected<std::string, std::string> newToken();

// Lower-case hex SHA-256 of `text`.
std::string sha256Hex(std::string_view text);

}  // namespace veltrin::service
