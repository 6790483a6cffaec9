// The per-namespace encryption key, kept in the credential vault under the
// service com.veltrin.secure-storage.v1 and the account "key:<digest>".
//
// A key is made only when the namespace has no files at all: over existing
// files a missing key means the vault is not the one they were written with
// (or is locked), and a new key would make them unreadable for good.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "credential_vault.hpp"
#include "secret_bytes.hpp"

namespace veltrin::shell::store {

std::expected<SecretBytes, std::string> obtainKey(CredentialVault& vault, std::string_view ns, bool filesExist);

}  // namespace veltrin::shell::store
