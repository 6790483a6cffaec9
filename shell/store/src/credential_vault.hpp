// The operating system's credential vault: secrets kept as items named by a
// service and an account.
//
// The one rule that matters most here: a missing item is told apart from
// every other outcome. A locked collection, refused access or an unreadable
// item is a failure, never "missing" — a caller that took a locked vault for
// an empty one would make a new key over existing files, or believe the
// person signed out.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "secret_bytes.hpp"

namespace veltrin::shell::store {

enum class VaultFailure {
  unavailable,  // the vault itself could not be reached or opened
  refused,      // locked, access denied, or the item could not be read or changed
};

enum class SecretKind { text, binary };

class CredentialVault {
public:
  virtual ~CredentialVault() = default;

  // The item's secret, or nullopt when there is no such item.
  virtual std::expected<std::optional<SecretBytes>, VaultFailure> read(std::string_view service,
                                                                       std::string_view account) = 0;
  // Creates the item or replaces its secret.
  virtual std::expected<void, VaultFailure> write(std::string_view service, std::string_view account,
                                                  std::string_view secret, SecretKind kind) = 0;
  // Deletes the item; an item that does not exist counts as deleted.
  virtual std::expected<void, VaultFailure> remove(std::string_view service, std::string_view account) = 0;
};

// The freedesktop Secret Service (gnome-keyring, KWallet, …) through libsecret.
// Items carry the attributes `service` and `account` and live in the default
// collection. The vault never asks the person to unlock anything: a locked
// item or collection is answered with VaultFailure::refused at once.
class SecretServiceVault : public CredentialVault {
public:
  std::expected<std::optional<SecretBytes>, VaultFailure> read(std::string_view service,
                                                               std::string_view account) override;
  std::expected<void, VaultFailure> write(std::string_view service, std::string_view account,
                                          std::string_view secret, SecretKind kind) override;
  std::expected<void, VaultFailure> remove(std::string_view service, std::string_view account) override;
};

}  // namespace veltrin::shell::store
