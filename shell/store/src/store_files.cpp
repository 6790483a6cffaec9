/*
 * Reads the encrypted store file and replaces it atomically through a FileSystem interface.
 * replaceFile writes the new bytes to a randomly named temporary in the target's folder, flushes
 * it, renames it over the target and then flushes the folder. A failure before the rename
 * therefore leaves the old file in place. removeStaleTemporaries deletes temporaries left in a
 * folder, recognised by their exact name shape. readStoreFile bounds reads by kMaxFileBytes both
 * before and after reading.
 */
#include "store_files.hpp"

#include <cerrno>

#include <openssl/rand.h>

#include "store_format.hpp"

namespace veltrin::shell::store {
namespace {

constexpr std::string_view kTemporaryPrefix = ".tmp";
constexpr std::size_t kTemporaryNameLength = 10;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Only ten-character names made of ".tmp" plus alphabet characters match, the shape temporaryName
// produces.
bool isTemporaryName(std::string_view name) {
  return name.size() == kTemporaryNameLength && name.starts_with(kTemporaryPrefix) &&
         name.find_first_not_of(kAlphabet, kTemporaryPrefix.size()) == std::string_view::npos;
}

// ".tmp" and six characters from A–Z, a–z and 0–9, drawn straight from the
// secure random source (so there is no generator to reseed).
std::optional<std::string> temporaryName() {
  std::string name(kTemporaryPrefix);
  while (name.size() < kTemporaryNameLength) {
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) != 1) return std::nullopt;
    // 248 is the largest multiple of 62 that fits a byte: no bias.
    if (byte < 248) name.push_back(kAlphabet[byte % kAlphabet.size()]);
  }
  return name;
}

}  // namespace

void removeStaleTemporaries(FileSystem& files, const std::string& folder) {
  auto names = files.listFolder(folder);
  if (!names) return;
  bool removed = false;
  for (const std::string& name : *names) {
    if (isTemporaryName(name) && files.removeFile(folder + "/" + name)) removed = true;
  }
  if (removed) (void)files.flushFolder(folder);
}

std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // A path without a slash, or one directly under "/", yields an empty folder, which replaceFile
  // rejects as an invalid path.
  if (slash == std::string::npos || slash == 0) return {};
  return path.substr(0, slash);
}

std::expected<std::optional<std::string>, std::string> readStoreFile(FileSystem& files, const std::string& path) {
  auto size = files.lookUp(path);
  if (!size) return std::unexpected(std::string("The encrypted local store could not be inspected."));
  // A missing file is not an error: it reads as nullopt.
  if (!size->has_value()) return std::optional<std::string>{};
  if (**size > kMaxFileBytes) return std::unexpected(std::string("The encrypted local store exceeds its size limit."));
  auto bytes = files.readAll(path, **size);
  if (!bytes) return std::unexpected(std::string("The encrypted local store could not be read."));
  // A file that grew past the limit between the look-up and the read.
  if (bytes->size() > kMaxFileBytes) {
    return std::unexpected(std::string("The encrypted local store exceeds its size limit."));
  }
  return std::optional<std::string>(std::move(*bytes));
}

std::expected<void, std::string> replaceFile(FileSystem& files, const std::string& path, std::string_view bytes) {
  const std::string folder = parentFolder(path);
  if (folder.empty()) return std::unexpected(std::string("Invalid storage path."));
  if (!files.createFolders(folder)) {
    return std::unexpected(std::string("The secure storage folder could not be created."));
  }
  if (!files.restrictToOwner(folder)) {
    return std::unexpected(std::string("The storage folder permissions could not be secured."));
  }

  std::string temporary;
  int fd = -1;
  // A name clash (EEXIST) draws a new name, up to kTemporaryNameAttempts times; any other error,
  // or a failure of the random source, stops at once.
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    auto name = temporaryName();
    if (!name) break;
    temporary = folder + "/" + *name;
    auto created = files.createExclusive(temporary);
    if (created) {
      fd = *created;
    } else if (created.error() != EEXIST) {
      break;
    }
  }
  if (fd < 0) return std::unexpected(std::string("A temporary encrypted store could not be created."));

  auto written = files.writeAll(fd, bytes);
  // flushFile runs only after a complete write; otherwise flushed carries the write's failure.
  auto flushed = written ? files.flushFile(fd) : written;
  files.closeFile(fd);
  if (!flushed) {
    (void)files.removeFile(temporary);
    return std::unexpected(std::string("The encrypted store could not be written. Previous data was preserved."));
  }
  // Until the rename succeeds the target is untouched, which is why both earlier failures can say
  // that previous data was preserved.
  if (!files.rename(temporary, path)) {
    (void)files.removeFile(temporary);
    return std::unexpected(std::string("The encrypted store could not be replaced. Previous data was preserved."));
  }
  // After the rename the new file is already in place, so a failed folder flush is reported
  // without removing anything.
  if (!files.flushFolder(folder)) {
    return std::unexpected(std::string("The encrypted store could not be confirmed on disk."));
  }
  return {};
}

}  // namespace veltrin::shell::store
