// The encrypted local store: one JSON document per namespace, kept in
// $XDG_DATA_HOME/com.veltrin.app/secure/<sha-256 of the namespace>/ as
//
//   store.enc          the current document
//   store.backup.enc   the previous good document (an exact byte copy of the
//                      former store.enc), or the cleaned one after a privacy
//                      cleanup
//   store.privacy.enc  the cleaned document, only while a privacy cleanup is
//                      unfinished
//
// Saved work is never lost and never silently replaced by something worse:
// every write is atomic and durable, the former current copy becomes the
// backup, and a write only counts once it has been read back and decrypted.
// Each function answers one sentence on failure and then leaves the saved
// work readable as it was. The caller holds the store's lock, so a `.tmp`
// file found in the folder belongs to a write that was cut off: reading and
// writing remove such files first, and a failed write removes its own.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "credential_vault.hpp"
#include "file_system.hpp"

namespace veltrin::shell::store {

// Where a command finds its files and its keys.
struct StoreEnvironment {
  FileSystem& files;
  CredentialVault& vault;
  // The user's data folder ($XDG_DATA_HOME or ~/.local/share); nullopt when
  // it cannot be determined.
  std::optional<std::string> dataHome;
};

struct StoredDocument {
  std::optional<std::string> value;  // nullopt: nothing saved
  bool recovered = false;            // true: from the backup or the privacy copy
};

inline constexpr std::string_view kCurrentFile = "store.enc";
inline constexpr std::string_view kBackupFile = "store.backup.enc";
inline constexpr std::string_view kPrivacyFile = "store.privacy.enc";

// The namespace's folder, after checking the namespace.
std::expected<std::string, std::string> namespaceFolder(const StoreEnvironment& env, std::string_view ns);

std::expected<StoredDocument, std::string> readStore(const StoreEnvironment& env, std::string_view ns);
std::expected<void, std::string> writeStore(const StoreEnvironment& env, std::string_view ns,
                                            std::string_view document);
std::expected<void, std::string> clearStore(const StoreEnvironment& env, std::string_view ns);

}  // namespace veltrin::shell::store
