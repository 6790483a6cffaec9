// Shared pieces of the store tests: a private data folder per test, unique
// namespaces (tests run side by side against one keyring), file helpers,
// documents, and a file system that fails one chosen operation on cue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "credential_vault.hpp"
#include "encrypted_store.hpp"
#include "file_system.hpp"

namespace veltrin::shell::store::testing {

class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// "veltrin-workspace-v1:test-<random>".
std::string uniqueNamespace();

// A saved-workspace document whose one item carries `number`, padded with
// `padding` characters; `privacy` sets privacyCleanupPending.
std::string document(std::int64_t number, std::size_t padding = 0, bool privacy = false);
// The number of the item in a document made by document().
std::int64_t documentNumber(std::string_view text);

std::optional<std::string> readBytes(const std::string& path);
void writeBytes(const std::string& path, std::string_view bytes);
bool exists(const std::string& path);
std::vector<std::string> folderEntries(const std::string& folder);
unsigned permissionBits(const std::string& path);

// A folder and the namespaces in it, with the keys it made removed from the
// keyring afterwards.
class StoreTest : public ::testing::Test {
private:
  // Declared first: `ns` below is made (and recorded here) on construction.
  std::vector<std::string> namespaces_;

protected:
  ~StoreTest() override;

  std::string newNamespace();
  std::string folderOf(std::string_view ns) const;
  std::string fileOf(std::string_view ns, std::string_view name) const { return folderOf(ns) + "/" + std::string(name); }
  std::optional<std::string> keyOf(std::string_view ns);
  StoreEnvironment env() { return StoreEnvironment{files, vault, home.path()}; }
  // All files of the namespace by name, to compare before and after.
  std::vector<std::pair<std::string, std::string>> snapshot(std::string_view ns) const;

  TempFolder home;
  PosixFileSystem files;
  SecretServiceVault vault;
  std::string ns = newNamespace();
};

// The real file system, except that one operation fails on one of its calls.
class FaultyFileSystem : public PosixFileSystem {
public:
  enum class Operation { lookUp, readAll, createFolders, restrictToOwner, createExclusive, writeAll, flushFile,
                         rename, removeFile, flushFolder, removeTree, exists };
  struct Fault {
    Operation operation;
    int onCall = 1;        // 1 for the first call of the operation, 0 for every call
    int error = EIO;
    bool throwInstead = false;  // end the holder abnormally instead of failing
  };

  explicit FaultyFileSystem(Fault fault) : fault_(fault) {}
  int calls(Operation operation) const { return counts_[static_cast<int>(operation)]; }
  const std::vector<std::string>& createdNames() const { return created_; }

  std::expected<std::optional<std::uint64_t>, int> lookUp(const std::string& path) override;
  std::expected<std::string, int> readAll(const std::string& path, std::uint64_t expectedSize) override;
  std::expected<void, int> createFolders(const std::string& folder) override;
  std::expected<void, int> restrictToOwner(const std::string& folder) override;
  std::expected<int, int> createExclusive(const std::string& path) override;
  std::expected<void, int> writeAll(int fd, std::string_view bytes) override;
  std::expected<void, int> flushFile(int fd) override;
  std::expected<void, int> rename(const std::string& from, const std::string& to) override;
  std::expected<void, int> removeFile(const std::string& path) override;
  std::expected<void, int> flushFolder(const std::string& folder) override;
  std::expected<void, int> removeTree(const std::string& folder) override;
  std::expected<bool, int> exists(const std::string& path) override;

private:
  // Counts the call; the errno to fail it with, or 0 to let it through.
  int strike(Operation operation);

  Fault fault_;
  int counts_[12] = {};
  std::vector<std::string> created_;
};

}  // namespace veltrin::shell::store::testing
