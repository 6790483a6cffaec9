/*
 * Test helpers for the store suites: temporary folders, random namespaces, JSON documents that
 * carry a number, raw file access, and a file system that fails on cue. StoreTest records each
 * namespace it hands out and deletes that namespace's key from the keyring when it is destroyed.
 * FaultyFileSystem passes every call through to PosixFileSystem. Each call is counted first, and
 * one chosen operation can return an errno or throw instead.
 */
#include "store_test_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <openssl/rand.h>
#include <sys/stat.h>

#include "storage_namespace.hpp"
#include "veltrin/json.hpp"

namespace veltrin::shell::store::testing {

TempFolder::TempFolder() {
  // mkdtemp fills in the XXXXXX suffix in place, so after the call `pattern` holds the path of the
  // folder it created.
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrin-store-test.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Errors are swallowed so that destroying the folder never throws.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string uniqueNamespace() {
  // Eight random bytes become sixteen hex characters. For example, byte 0xa7 gives 'a' from b >> 4
  // = 10 and '7' from b & 15 = 7.
  unsigned char bytes[8];
  RAND_bytes(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string ns = "veltrin-workspace-v1:test-";
  for (unsigned char b : bytes) {
    ns.push_back(kHex[b >> 4]);
    ns.push_back(kHex[b & 15]);
  }
  return ns;
}

std::string document(std::int64_t number, std::size_t padding, bool privacy) {
  // For example, number 5 with padding 3 gives an item {"id":"itm_5","n":5,"pad":"xxx"}. Larger
  // padding only makes the document bigger.
  std::string text = R"({"version":1,"items":[{"id":"itm_)" + std::to_string(number) + R"(","n":)" +
                     std::to_string(number) + R"(,"pad":")" + std::string(padding, 'x') +
                     R"("}],"events":[],"people":[],"areas":[],"pending":[])";
  // The field is added after the arrays, just before the closing brace.
  if (privacy) text += R"(,"privacyCleanupPending":true)";
  return text + "}";
}

std::int64_t documentNumber(std::string_view text) {
  auto parsed = json::parse(text);
  // Returns -1 if the text does not parse, if items is missing, not an array or empty, or if the
  // first item's n is not an integer.
  if (!parsed) return -1;
  const json::Value* items = parsed->get("items");
  if (items == nullptr || !items->isArray() || items->asArray()->empty()) return -1;
  const json::Value* n = (*items->asArray())[0].get("n");
  return n != nullptr && n->asInteger() ? *n->asInteger() : -1;
}

std::optional<std::string> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Returns nullopt only when the file cannot be opened. An empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // If the folder cannot be listed, `error` is set and the result is empty.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting gives a stable order, so two snapshots can be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

unsigned permissionBits(const std::string& path) {
  struct stat info {};
  // Returns 0 when stat fails. The 07777 mask keeps the permission bits together with the setuid,
  // setgid and sticky bits.
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

StoreTest::~StoreTest() {
  // Results are discarded, so a namespace that never got a key does not stop the cleanup.
  for (const std::string& each : namespaces_) (void)vault.remove(kVaultService, keyAccount(each));
}

std::string StoreTest::newNamespace() {
  namespaces_.push_back(uniqueNamespace());
  return namespaces_.back();
}

std::string StoreTest::folderOf(std::string_view which) const {
  // The folder name is the SHA-256 hex of the namespace, placed under the test's own home folder.
  return home.path() + "/com.veltrin.app/secure/" + sha256Hex(which);
}

std::optional<std::string> StoreTest::keyOf(std::string_view which) {
  auto key = vault.read(kVaultService, keyAccount(which));
  // Returns nullopt both when the vault read fails and when no item exists.
  if (!key || !key->has_value()) return std::nullopt;
  return std::string((*key)->text());
}

std::vector<std::pair<std::string, std::string>> StoreTest::snapshot(std::string_view which) const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : folderEntries(folderOf(which))) {
    files.emplace_back(name, readBytes(folderOf(which) + "/" + name).value_or("<unreadable>"));
  }
  return files;
}

int FaultyFileSystem::strike(Operation operation) {
  // Every call is counted, including the ones let through. For example, with Fault{rename, onCall
  // 2}, the first rename succeeds, the second fails with EIO, and the third succeeds.
  const int call = ++counts_[static_cast<int>(operation)];
  if (operation != fault_.operation || (fault_.onCall != 0 && call != fault_.onCall)) return 0;
  if (fault_.throwInstead) throw std::runtime_error("injected abnormal end");
  return fault_.error;
}

// Returns the error from the calling method as soon as strike chooses to fail it.
#define VELTRIN_FAULT(op)                             \
  if (const int error = strike(Operation::op); error) \
  return std::unexpected(error)

std::expected<std::optional<std::uint64_t>, int> FaultyFileSystem::lookUp(const std::string& path) {
  VELTRIN_FAULT(lookUp);
  return PosixFileSystem::lookUp(path);
}
std::expected<std::string, int> FaultyFileSystem::readAll(const std::string& path, std::uint64_t expectedSize) {
  VELTRIN_FAULT(readAll);
  return PosixFileSystem::readAll(path, expectedSize);
}
std::expected<void, int> FaultyFileSystem::createFolders(const std::string& folder) {
  VELTRIN_FAULT(createFolders);
  return PosixFileSystem::createFolders(folder);
}
std::expected<void, int> FaultyFileSystem::restrictToOwner(const std::string& folder) {
  VELTRIN_FAULT(restrictToOwner);
  return PosixFileSystem::restrictToOwner(folder);
}
std::expected<int, int> FaultyFileSystem::createExclusive(const std::string& path) {
  // The name is recorded before the fault check, so failed creations are listed too. With no '/',
  // find_last_of returns npos and npos + 1 wraps to 0, so the whole path is kept.
  created_.push_back(path.substr(path.find_last_of('/') + 1));
  VELTRIN_FAULT(createExclusive);
  return PosixFileSystem::createExclusive(path);
}
std::expected<void, int> FaultyFileSystem::writeAll(int fd, std::string_view bytes) {
  // A full disk typically takes part of the data first.
  if (const int error = strike(Operation::writeAll); error) {
    (void)PosixFileSystem::writeAll(fd, bytes.substr(0, bytes.size() / 2));
    return std::unexpected(error);
  }
  return PosixFileSystem::writeAll(fd, bytes);
}
std::expected<void, int> FaultyFileSystem::flushFile(int fd) {
  VELTRIN_FAULT(flushFile);
  return PosixFileSystem::flushFile(fd);
}
std::expected<void, int> FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  VELTRIN_FAULT(rename);
  return PosixFileSystem::rename(from, to);
}
std::expected<void, int> FaultyFileSystem::removeFile(const std::string& path) {
  VELTRIN_FAULT(removeFile);
  return PosixFileSystem::removeFile(path);
}
std::expected<void, int> FaultyFileSystem::flushFolder(const std::string& folder) {
  VELTRIN_FAULT(flushFolder);
  return PosixFileSystem::flushFolder(folder);
}
std::expected<void, int> FaultyFileSystem::removeTree(const std::string& folder) {
  VELTRIN_FAULT(removeTree);
  return PosixFileSystem::removeTree(folder);
}
std::expected<bool, int> FaultyFileSystem::exists(const std::string& path) {
  VELTRIN_FAULT(exists);
  return PosixFileSystem::exists(path);
}

#undef VELTRIN_FAULT

}  // namespace veltrin::shell::store::testing
