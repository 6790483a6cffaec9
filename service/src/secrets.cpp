/*
 * Creates bearer tokens from 32 secure random bytes, written 6 bits per character in a
 * 64-character URL-safe alphabet with no padding, and hashes text to lower-case hex SHA-256.
 */
#include "secrets.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace veltrin::service {

std::expected<std::string, std::string> newToken() {
  std::array<unsigned char, 32> bytes{};
  // A failing random source returns an error instead of a token.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    return std::unexpected(std::string("The secure random source is not available."));
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    buffer = (buffer << 8) | b;
    bits += 8;
    // 32 bytes are 256 bits: 42 full characters, with 4 bits left over.
    while (bits >= 6) {
      bits -= 6;
      out += alphabet[(buffer >> bits) & 0x3F];
    }
  }
  // The 4 leftover bits are padded with zero bits on the right to make a 43rd character.
  if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 0x3F];
  return out;
}

std::string sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // High nibble first, so a 32-byte digest gives 64 hex digits.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace veltrin::service
