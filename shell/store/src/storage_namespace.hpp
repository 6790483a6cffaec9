// Namespaces select independent storage. Both the store's folder and the
// vault items are named by the lowercase hexadecimal SHA-256 digest of the
// namespace, so a namespace's text never appears on disk or in the vault.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace veltrin::shell::store {

inline constexpr std::size_t kMaxNamespaceBytes = 2048;
inline constexpr std::string_view kVaultService = "com.veltrin.secure-storage.v1";

// 1 to 2,048 bytes of UTF-8, else "Invalid storage namespace.".
std::expected<void, std::string> checkNamespace(std::string_view ns);

// Lowercase hexadecimal SHA-256 of the bytes (64 characters).
std::string sha256Hex(std::string_view bytes);

// Vault accounts of a namespace: "key:<digest>" and "session:<digest>".
std::string keyAccount(std::string_view ns);
std::string sessionAccount(std::string_view ns);

bool isValidUtf8(std::string_view text);

}  // namespace veltrin::shell::store
