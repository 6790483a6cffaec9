// The file operations the store needs, behind one narrow interface.
//
// The store only ever runs on the real file system; the interface exists so
// that tests can make one operation fail (a flush, a rename, a full disk) the
// way a real disk can but cannot be made to on demand, and check that the
// previous files survive. Failures are errno values.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::shell::store {

class FileSystem {
public:
  virtual ~FileSystem() = default;

  // The size of the file at `path` (following links), or nullopt when there
  // is nothing there.
  virtual std::expected<std::optional<std::uint64_t>, int> lookUp(const std::string& path) = 0;
  // The whole file. `expectedSize` only sizes the buffer.
  virtual std::expected<std::string, int> readAll(const std::string& path, std::uint64_t expectedSize) = 0;

  // Creates `folder` and any missing parents with default permissions.
  virtual std::expected<void, int> createFolders(const std::string& folder) = 0;
  virtual std::expected<void, int> restrictToOwner(const std::string& folder) = 0;

  // Creates a new file, failing with EEXIST when the name is taken; readable
  // and writable by the owner only. Answers an open descriptor.
  virtual std::expected<int, int> createExclusive(const std::string& path) = 0;
  virtual std::expected<void, int> writeAll(int fd, std::string_view bytes) = 0;
  // Flushes the file's data and metadata to permanent storage.
  virtual std::expected<void, int> flushFile(int fd) = 0;
  virtual void closeFile(int fd) = 0;

  virtual std::expected<void, int> rename(const std::string& from, const std::string& to) = 0;
  // Removes one file; a file that is already gone is not an error.
  virtual std::expected<void, int> removeFile(const std::string& path) = 0;
  // Flushes the folder itself, so renames and removals in it are durable.
  virtual std::expected<void, int> flushFolder(const std::string& folder) = 0;

  // Removes a folder with everything in it; a missing folder is not an error.
  virtual std::expected<void, int> removeTree(const std::string& folder) = 0;
  // Whether anything exists at `path` (without following a final link).
  virtual std::expected<bool, int> exists(const std::string& path) = 0;
  // The names in `folder`; none when the folder does not exist.
  virtual std::expected<std::vector<std::string>, int> listFolder(const std::string& folder) = 0;
};

// The operating system's file system.
class PosixFileSystem : public FileSystem {
public:
  std::expected<std::optional<std::uint64_t>, int> lookUp(const std::string& path) override;
  std::expected<std::string, int> readAll(const std::string& path, std::uint64_t expectedSize) override;
  std::expected<void, int> createFolders(const std::string& folder) override;
  std::expected<void, int> restrictToOwner(const std::string& folder) override;
  std::expected<int, int> createExclusive(const std::string& path) override;
  std::expected<void, int> writeAll(int fd, std::string_view bytes) override;
  std::expected<void, int> flushFile(int fd) override;
  void closeFile(int fd) override;
  std::expected<void, int> rename(const std::string& from, const std::string& to) override;
  std::expected<void, int> removeFile(const std::string& path) override;
  std::expected<void, int> flushFolder(const std::string& folder) override;
  std::expected<void, int> removeTree(const std::string& folder) override;
  std::expected<bool, int> exists(const std::string& path) override;
  std::expected<std::vector<std::string>, int> listFolder(const std::string& folder) override;
};

}  // namespace veltrin::shell::store
