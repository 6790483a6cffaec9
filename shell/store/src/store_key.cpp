/*
 * Returns the namespace's 32-byte key from the credential vault, or makes one only when none is
 * stored and the namespace has no files. A vault that cannot be reached or read maps to the
 * unavailable or locked sentences. A stored key of any other length is refused. A new key is
 * written, then read back and compared in constant time before use, so a vault that drops or
 * alters it is caught before any file is encrypted with it.
 */
#include "store_key.hpp"

#include <openssl/crypto.h>

#include "storage_namespace.hpp"
#include "store_format.hpp"

namespace veltrin::shell::store {

std::expected<SecretBytes, std::string> obtainKey(CredentialVault& vault, std::string_view ns, bool filesExist) {
  const std::string account = keyAccount(ns);
  const std::string locked = "Unlock the OS credential vault to access Veltrin. Existing files were preserved.";

  auto stored = vault.read(kVaultService, account);
  if (!stored) {
    if (stored.error() == VaultFailure::unavailable) {
      return std::unexpected(std::string("The OS credential vault is unavailable."));
    }
    return std::unexpected(locked);
  }
  if (stored->has_value()) {
    if ((*stored)->size() != kKeyBytes) {
      return std::unexpected(std::string("The stored encryption key is invalid. Existing files were preserved."));
    }
    return std::move(**stored);
  }
  // A missing key over existing files gets the same sentence as a locked vault, and no key is
  // made. The tests check both.
  if (filesExist) return std::unexpected(locked);

  auto fresh = randomSecret(kKeyBytes);
  if (!fresh) return std::unexpected(fresh.error());
  if (!vault.write(kVaultService, account, fresh->text(), SecretKind::binary)) {
    return std::unexpected(std::string("The encryption key could not be saved in the OS vault."));
  }
  auto saved = vault.read(kVaultService, account);
  if (!saved || !saved->has_value()) {
    return std::unexpected(std::string("The saved encryption key could not be verified."));
  }
  const SecretBytes& readBack = **saved;
  if (readBack.size() != fresh->size() || CRYPTO_memcmp(readBack.data(), fresh->data(), fresh->size()) != 0) {
    return std::unexpected(std::string("The saved encryption key did not verify."));
  }
  return std::move(*fresh);
}

}  // namespace veltrin::shell::store
