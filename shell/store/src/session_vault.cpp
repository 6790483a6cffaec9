/*
 * Maps session read, write and delete onto a CredentialVault under the account derived from the
 * namespace, and turns each vault failure into a sentence for the caller. An unavailable vault
 * always gets the one shared sentence; any other failure gets a sentence specific to the
 * operation. Every call checks the namespace first, and a write is trusted only after reading it
 * back.
 */
#include "session_vault.hpp"

#include "storage_namespace.hpp"

namespace veltrin::shell::store {
namespace {

std::unexpected<std::string> refuse(std::string_view sentence) { return std::unexpected(std::string(sentence)); }

const std::string kUnavailable = "The OS credential vault is unavailable.";

}  // namespace

std::expected<std::optional<std::string>, std::string> readSession(CredentialVault& vault, std::string_view ns) {
  if (auto valid = checkNamespace(ns); !valid) return std::unexpected(valid.error());
  auto stored = vault.read(kVaultService, sessionAccount(ns));
  if (!stored) {
    if (stored.error() == VaultFailure::unavailable) return refuse(kUnavailable);
    return refuse("Unlock the OS credential vault to sign in.");
  }
  if (!stored->has_value()) return std::optional<std::string>{};
  const std::string_view text = (*stored)->text();
  // Bytes that are not UTF-8 cannot become the returned text, so they are reported as a refusal
  // rather than as nullopt, which would read as signed out.
  if (!isValidUtf8(text)) return refuse("Unlock the OS credential vault to sign in.");
  return std::optional<std::string>(std::string(text));
}

std::expected<void, std::string> writeSession(CredentialVault& vault, std::string_view ns, std::string_view value) {
  // The size limit is checked before the namespace, so an oversized value gets the size sentence
  // even when the namespace is also invalid.
  if (value.size() > kMaxSessionBytes) return refuse("The session is too large for the OS credential vault.");
  if (auto valid = checkNamespace(ns); !valid) return std::unexpected(valid.error());
  const std::string account = sessionAccount(ns);
  if (auto stored = vault.write(kVaultService, account, value, SecretKind::text); !stored) {
    if (stored.error() == VaultFailure::unavailable) return refuse(kUnavailable);
    return refuse("The session could not be saved in the OS credential vault.");
  }
  // A failed or empty read-back, or different text, fails the write; the item just written is left
  // in the vault in those cases.
  auto readBack = vault.read(kVaultService, account);
  if (!readBack || !readBack->has_value()) return refuse("The saved session could not be verified.");
  if ((*readBack)->text() != value) return refuse("The saved session did not verify.");
  return {};
}

std::expected<void, std::string> deleteSession(CredentialVault& vault, std::string_view ns) {
  if (auto valid = checkNamespace(ns); !valid) return std::unexpected(valid.error());
  if (auto removed = vault.remove(kVaultService, sessionAccount(ns)); !removed) {
    if (removed.error() == VaultFailure::unavailable) return refuse(kUnavailable);
    return refuse("The session could not be removed from the OS credential vault.");
  }
  return {};
}

}  // namespace veltrin::shell::store
