/*
 * Validates namespace strings and turns them into fixed-length vault account names. A namespace
 * passes when it has 1 to kMaxNamespaceBytes bytes of well-formed UTF-8. keyAccount and
 * sessionAccount prefix the 64-character lowercase hex SHA-256 of its bytes.
 */
#include "storage_namespace.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include <openssl/sha.h>

namespace veltrin::shell::store {

std::expected<void, std::string> checkNamespace(std::string_view ns) {
  if (ns.empty() || ns.size() > kMaxNamespaceBytes || !isValidUtf8(ns)) {
    return std::unexpected(std::string("Invalid storage namespace."));
  }
  return {};
}

std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    // High nibble first, so a digest byte 0x3c becomes "3c".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0f]);
  }
  return out;
}

std::string keyAccount(std::string_view ns) { return "key:" + sha256Hex(ns); }
std::string sessionAccount(std::string_view ns) { return "session:" + sha256Hex(ns); }

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Documents are mostly ASCII: skip it eight bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t block;
      std::memcpy(&block, p + i, 8);
      // The mask keeps the top bit of each of the eight bytes; zero means all are ASCII, whatever
      // the byte order of the load.
      if ((block & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they only start overlong two-byte forms; continuation
    // bytes and 0xF5 and above fall to the else branch.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; a final lone 0xE2 gives i + 3 > n.
    if (i + length > n) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace veltrin::shell::store
