// The session vault: one short text per namespace (the current session, the
// held sign-ins, a pending desktop sign-in) kept as a credential-vault item
// with the service com.veltrin.secure-storage.v1 and the account
// "session:<sha-256 of the namespace>". Nothing of it is written to disk here.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "credential_vault.hpp"

namespace veltrin::shell::store {

inline constexpr std::size_t kMaxSessionBytes = 2048;

// The stored text, or nullopt when nothing is stored (signed out). A locked
// or refusing vault is an error, never nullopt.
std::expected<std::optional<std::string>, std::string> readSession(CredentialVault& vault, std::string_view ns);
// Stores the text and only answers once reading it back gave the same bytes.
std::expected<void, std::string> writeSession(CredentialVault& vault, std::string_view ns, std::string_view value);
// Deletes the item; one that does not exist counts as deleted.
std::expected<void, std::string> deleteSession(CredentialVault& vault, std::string_view ns);

}  // namespace veltrin::shell::store
