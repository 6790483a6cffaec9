#pragma once
// Minisign keys and signatures, checked with OpenSSL's Ed25519.
//
// A public key file is two lines: an untrusted comment, then base64 of
// "Ed" + an 8-byte key id + the 32-byte Ed25519 key. A signature file is four
// lines: an untrusted comment; base64 of an algorithm tag + the key id + the
// 64-byte signature; "trusted comment: " + text; base64 of the 64-byte
// signature of (signature || trusted text). The tag "Ed" signs the file's
// bytes, "ED" signs their BLAKE2b-512 digest.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrin::shell::updates {

struct MinisignKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> publicKey{};
};

// Strict base64 (padding required, no whitespace); nullopt for anything else.
std::optional<std::string> decodeBase64(std::string_view text);

// The configured key: base64 of the whole public key file.
std::expected<MinisignKey, std::string> parseKeyText(std::string_view base64KeyFile);

// Checks `file` against `signatureText` (base64 of the whole signature file):
// the key id must be the configured key's, both signatures must verify.
std::expected<void, std::string> verifyFile(const MinisignKey& key, std::string_view signatureText,
                                            const std::filesystem::path& file);

}  // namespace veltrin::shell::updates
