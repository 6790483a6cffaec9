#include "encrypted_store.hpp"

#include "document_checks.hpp"
#include "secret_bytes.hpp"
#include "storage_namespace.hpp"
#include "store_files.hpp"
#include "store_format.hpp"
#include "store_key.hpp"

namespace veltrin::shell::store {
namespace {

using Answer = std::expected<void, std::string>;

std::unexpected<std::string> refuse(std::string_view sentence) { return std::unexpected(std::string(sentence)); }

std::string fileIn(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

// Whether any of the three files exists. Asked in order, and stopping at the
// first that exists, so each question has its own answer when it fails.
std::expected<bool, std::string> anyFileExists(FileSystem& files, const std::string& folder) {
  struct Question {
    std::string_view file;
    std::string_view failure;
  };
  static constexpr Question kQuestions[] = {
      {kPrivacyFile, "Privacy recovery state could not be inspected."},
      {kCurrentFile, "The secure store could not be inspected."},
      {kBackupFile, "The secure backup could not be inspected."},
  };
  for (const Question& q : kQuestions) {
    auto found = files.lookUp(fileIn(folder, q.file));
    if (!found) return refuse(q.failure);
    if (found->has_value()) return true;
  }
  return false;
}

// The saved document: the privacy copy when a cleanup is unfinished (with
// no fall-back: a damaged privacy copy must not let an older copy win), else
// store.enc, else the backup.
std::expected<StoredDocument, std::string> load(FileSystem& files, const SecretBytes& key, std::string_view ns,
                                                const std::string& folder) {
  auto privacy = readStoreFile(files, fileIn(folder, kPrivacyFile));
  if (!privacy) return std::unexpected(privacy.error());
  if (privacy->has_value()) {
    auto document = decryptDocument(key, ns, **privacy);
    if (!document) return std::unexpected(document.error());
    return StoredDocument{std::move(*document), true};
  }

  bool anyPresentOrFailed = false;
  const std::pair<std::string_view, bool> kFallbacks[] = {{kCurrentFile, false}, {kBackupFile, true}};
  for (const auto& [name, recovered] : kFallbacks) {
    auto bytes = readStoreFile(files, fileIn(folder, name));
    if (!bytes || bytes->has_value()) anyPresentOrFailed = true;
    if (!bytes || !bytes->has_value()) continue;
    auto document = decryptDocument(key, ns, **bytes);
    if (document) return StoredDocument{std::move(*document), recovered};
  }
  if (anyPresentOrFailed) return refuse("The encrypted store and its backup could not be verified. Both were preserved.");
  return StoredDocument{};
}

// Reads a file written a moment ago and checks that it holds `document`.
Answer verifyWritten(FileSystem& files, const SecretBytes& key, std::string_view ns, const std::string& path,
                     std::string_view document, std::string_view disappeared, std::string_view differs) {
  auto bytes = readStoreFile(files, path);
  if (!bytes) return std::unexpected(bytes.error());
  if (!bytes->has_value()) return refuse(disappeared);
  auto readBack = decryptDocument(key, ns, **bytes);
  if (!readBack) return std::unexpected(readBack.error());
  if (*readBack != document) return refuse(differs);
  return {};
}

Answer writeNormally(FileSystem& files, const SecretBytes& key, std::string_view ns, const std::string& folder,
                     std::string_view document, std::string_view fileBytes, bool currentIsGood) {
  const std::string currentPath = fileIn(folder, kCurrentFile);
  if (currentIsGood) {
    auto previous = readStoreFile(files, currentPath);
    if (!previous) return std::unexpected(previous.error());
    if (previous->has_value()) {
      if (auto kept = replaceFile(files, fileIn(folder, kBackupFile), **previous); !kept) return kept;
    }
  }
  if (auto replaced = replaceFile(files, currentPath, fileBytes); !replaced) return replaced;
  return verifyWritten(files, key, ns, currentPath, document, "The encrypted store disappeared.",
                       "The saved store did not verify.");
}

// Every file ends up holding the cleaned document, so no older copy
// survives. The privacy copy goes first and is removed last: an interruption
// anywhere in between leaves it behind, and the next read and write use it.
Answer writePrivately(FileSystem& files, const SecretBytes& key, std::string_view ns, const std::string& folder,
                      std::string_view document, std::string_view fileBytes) {
  for (std::string_view name : {kPrivacyFile, kBackupFile, kCurrentFile}) {
    if (auto replaced = replaceFile(files, fileIn(folder, name), fileBytes); !replaced) return replaced;
  }
  for (std::string_view name : {kCurrentFile, kBackupFile}) {
    auto verified = verifyWritten(files, key, ns, fileIn(folder, name), document,
                                  "Privacy recovery copy disappeared.", "Privacy recovery copy did not verify.");
    if (!verified) return verified;
  }
  if (!files.removeFile(fileIn(folder, kPrivacyFile))) return refuse("Privacy cleanup could not be confirmed. Try again.");
  if (!files.flushFolder(folder)) return refuse("Privacy cleanup could not be confirmed on disk.");
  return {};
}

// Replaces the saved document in `folder`: normally, or privately when the
// document asks for it or an earlier private write was cut off.
Answer writeInto(const StoreEnvironment& env, std::string_view ns, const std::string& folder,
                 std::string_view document, bool privacyRequested) {
  auto exists = anyFileExists(env.files, folder);
  if (!exists) return std::unexpected(exists.error());
  auto key = obtainKey(env.vault, ns, *exists);
  if (!key) return std::unexpected(key.error());

  auto fileBytes = encryptDocument(*key, ns, document);
  if (!fileBytes) return std::unexpected(fileBytes.error());
  auto current = load(env.files, *key, ns, folder);
  if (!current) return std::unexpected(current.error());
  // Only a current document that came from store.enc itself becomes the
  // backup; one served from the backup leaves the backup as the good copy.
  const bool currentIsGood = current->value.has_value() && !current->recovered;
  current->value.reset();

  if (!privacyRequested) {
    auto privacyCopy = env.files.lookUp(fileIn(folder, kPrivacyFile));
    if (!privacyCopy) return refuse("Privacy recovery state could not be inspected.");
    if (!privacyCopy->has_value()) return writeNormally(env.files, *key, ns, folder, document, *fileBytes, currentIsGood);
  }
  return writePrivately(env.files, *key, ns, folder, document, *fileBytes);
}

}  // namespace

std::expected<std::string, std::string> namespaceFolder(const StoreEnvironment& env, std::string_view ns) {
  if (auto valid = checkNamespace(ns); !valid) return std::unexpected(valid.error());
  if (!env.dataHome.has_value() || env.dataHome->empty()) return refuse("The storage folder is unavailable.");
  return *env.dataHome + "/com.veltrin.app/secure/" + sha256Hex(ns);
}

std::expected<StoredDocument, std::string> readStore(const StoreEnvironment& env, std::string_view ns) {
  auto folder = namespaceFolder(env, ns);
  if (!folder) return std::unexpected(folder.error());
  removeStaleTemporaries(env.files, *folder);
  auto exists = anyFileExists(env.files, *folder);
  if (!exists) return std::unexpected(exists.error());
  // Nothing saved: answer without touching the vault, so reading never
  // makes a key.
  if (!*exists) return StoredDocument{};
  auto key = obtainKey(env.vault, ns, true);
  if (!key) return std::unexpected(key.error());
  return load(env.files, *key, ns, *folder);
}

std::expected<void, std::string> writeStore(const StoreEnvironment& env, std::string_view ns,
                                            std::string_view document) {
  auto checked = checkDocument(document);
  if (!checked) return std::unexpected(checked.error());
  auto folder = namespaceFolder(env, ns);
  if (!folder) return std::unexpected(folder.error());
  removeStaleTemporaries(env.files, *folder);
  auto written = writeInto(env, ns, *folder, document, checked->privacyCleanupPending);
  // A failed write may have left its temporary copy behind.
  if (!written) removeStaleTemporaries(env.files, *folder);
  return written;
}

std::expected<void, std::string> clearStore(const StoreEnvironment& env, std::string_view ns) {
  auto folder = namespaceFolder(env, ns);
  if (!folder) return std::unexpected(folder.error());
  if (!env.files.removeTree(*folder)) return refuse("Saved work could not be removed from this device.");
  auto stillThere = env.files.exists(*folder);
  if (!stillThere) return refuse("Storage removal could not be verified.");
  if (*stillThere) return refuse("Saved work is still present on this device.");
  return {};
}

}  // namespace veltrin::shell::store
