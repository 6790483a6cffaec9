/*
 * Implements the store's FileSystem interface with POSIX calls and std::filesystem, reporting
 * every failure as an errno value. The functions keep no state between calls. Reads, writes and
 * fsync retry when interrupted by EINTR. Where the interface says so, a missing path is an answer
 * rather than an error.
 */
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_system.hpp"

namespace veltrin::shell::store {
namespace {

// Falls back to EIO when errno is 0, so a failure is never reported as 0.
std::unexpected<int> lastError() { return std::unexpected(errno != 0 ? errno : EIO); }

}  // namespace

std::expected<std::optional<std::uint64_t>, int> PosixFileSystem::lookUp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // stat follows links, so a dangling link also reads as nothing there; any other error, such as
    // EACCES, is a failure.
    if (errno == ENOENT) return std::optional<std::uint64_t>{};
    return lastError();
  }
  return std::optional<std::uint64_t>(static_cast<std::uint64_t>(info.st_size));
}

std::expected<std::string, int> PosixFileSystem::readAll(const std::string& path, std::uint64_t expectedSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lastError();
  // One byte of room beyond the expected size shows whether the file grew;
  // the buffer is not zero-filled first, since the read overwrites it.
  std::string bytes;
  std::size_t filled = 0;
  int error = 0;
  auto readInto = [&](char* data, std::size_t capacity) {
    while (filled < capacity) {
      const ssize_t n = ::read(fd, data + filled, capacity - filled);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    return filled;
  };
  // `filled` is shared across calls to readInto and becomes the string's size. For example, with
  // expectedSize 100 and an unchanged file, 100 bytes fill a 101-byte buffer and the result has
  // size 100. If the file grew to 150 bytes, all 101 bytes are filled, so the loop below reads the
  // remaining 49.
  bytes.resize_and_overwrite(static_cast<std::size_t>(expectedSize) + 1, readInto);
  // A file that grew meanwhile: read on in chunks until its end.
  while (error == 0 && filled == bytes.size()) {
    const std::size_t before = filled;
    bytes.resize_and_overwrite(before + (1u << 20), readInto);
    // No progress means the file ended exactly at the buffer's end; without this break the loop
    // would never stop.
    if (filled == before) break;
  }
  ::close(fd);
  // On a read error the bytes read so far are dropped.
  if (error != 0) return std::unexpected(error);
  return bytes;
}

std::expected<void, int> PosixFileSystem::createFolders(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(error.value());
  return {};
}

std::expected<void, int> PosixFileSystem::restrictToOwner(const std::string& folder) {
  if (::chmod(folder.c_str(), 0700) != 0) return lastError();
  return {};
}

std::expected<int, int> PosixFileSystem::createExclusive(const std::string& path) {
  // O_EXCL with O_NOFOLLOW makes any existing name fail, even a link, so it is never opened or
  // followed; mode 0600 can only be narrowed by the umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return lastError();
  return fd;
}

std::expected<void, int> PosixFileSystem::writeAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    // A zero-byte write would otherwise repeat forever.
    if (n == 0) return std::unexpected(ENOSPC);
    written += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<void, int> PosixFileSystem::flushFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return lastError();
  }
  return {};
}

void PosixFileSystem::closeFile(int fd) { ::close(fd); }

std::expected<void, int> PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  return {};
}

std::expected<void, int> PosixFileSystem::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return lastError();
  return {};
}

std::expected<void, int> PosixFileSystem::flushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lastError();
  while (::fsync(fd) != 0) {
    if (errno != EINTR) {
      // errno is saved before close, which may change it.
      const int error = errno;
      ::close(fd);
      return std::unexpected(error);
    }
  }
  ::close(fd);
  return {};
}

std::expected<void, int> PosixFileSystem::removeTree(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  // A folder that is already gone counts as removed.
  if (error && error != std::errc::no_such_file_or_directory) return std::unexpected(error.value());
  return {};
}

std::expected<bool, int> PosixFileSystem::exists(const std::string& path) {
  struct stat info {};
  // lstat counts even a dangling link at `path` as present.
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  return lastError();
}

std::expected<std::vector<std::string>, int> PosixFileSystem::listFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error == std::errc::no_such_file_or_directory) return names;
  if (error) return std::unexpected(error.value());
  for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return std::unexpected(error.value());
    names.push_back(entries->path().filename().string());
  }
  // An error from the last increment can end the loop, so it is checked once more here.
  if (error) return std::unexpected(error.value());
  return names;
}

}  // namespace veltrin::shell::store
