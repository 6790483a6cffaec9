// The encrypted file format shared by store.enc, store.backup.enc and
// store.privacy.enc:
//
//   offset 0        8 bytes   magic "VELTRIN1"
//   offset 8       12 bytes   nonce, fresh from the secure random source
//   offset 20       n bytes   AES-256-GCM ciphertext of the document
//   offset 20 + n  16 bytes   GCM tag
//
// The namespace's bytes are the additional authenticated data, so a file
// copied into another namespace's folder does not decrypt there.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "document_checks.hpp"
#include "secret_bytes.hpp"

namespace veltrin::shell::store {

inline constexpr std::string_view kMagic = "VELTRIN1";
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kFileOverhead = 8 + kNonceBytes + kTagBytes;           // 36
inline constexpr std::size_t kMaxFileBytes = kMaxDocumentBytes + kFileOverhead;  // 134,217,764

// The complete file bytes for `document`.
std::expected<std::string, std::string> encryptDocument(const SecretBytes& key, std::string_view ns,
                                                        std::string_view document);

// The document inside `fileBytes`, verified, decrypted and checked.
std::expected<std::string, std::string> decryptDocument(const SecretBytes& key, std::string_view ns,
                                                        std::string_view fileBytes);

// 32 or 12 fresh bytes from the secure random source.
std::expected<SecretBytes, std::string> randomSecret(std::size_t size);

}  // namespace veltrin::shell::store
