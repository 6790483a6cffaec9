/*
 * Streams a gzip-compressed tar archive through zlib and writes its folder and regular-file
 * entries under a destination folder, refusing every other entry type. unpackConfined reads one
 * 512-byte header at a time, checks it with checksumMatches and turns the name into confined path
 * parts with confinedName. It then copies the entry's data in 64 KiB chunks and skips the padding
 * that rounds each body up to a whole block. readExactly, octal and field decode the stream and
 * the header fields, and every failure goes through refuse, which prefixes one common message.
 */
#include "archive.hpp"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace veltrin::shell::updates {
namespace {

// Tar headers and data bodies are both laid out in units of this size.
constexpr std::size_t block = 512;

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using Gz = std::unique_ptr<gzFile_s, GzCloser>;

std::unexpected<std::string> refuse(std::string why) {
  return std::unexpected("The update package cannot be unpacked: " + std::move(why) + ".");
}

// Reads exactly `length` bytes; false at the end or on a damaged stream.
bool readExactly(gzFile file, char* into, std::size_t length) {
  while (length > 0) {
    // gzread takes an unsigned count, so each request is cut to 1 MiB; both 0 (end of stream) and
    // a negative value (error) end the read.
    const int got = gzread(file, into, static_cast<unsigned>(std::min<std::size_t>(length, 1 << 20)));
    if (got <= 0) return false;
    into += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

// Parses a tar numeric field: leading NULs and spaces are skipped, digits accumulate up to the
// first NUL or space after them, and any other character fails. Example: "0000644\0" gives 420. A
// field with no digits gives 0, and the shift check refuses values that would overflow 64 bits.
std::optional<std::uint64_t> octal(std::string_view field) {
  std::uint64_t value = 0;
  bool digits = false;
  for (char c : field) {
    if (c == '\0' || c == ' ') {
      if (digits) break;
      continue;
    }
    if (c < '0' || c > '7') return std::nullopt;
    if (value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  return value;
}

std::string_view field(const std::array<char, block>& header, std::size_t offset, std::size_t length) {
  std::string_view raw(header.data() + offset, length);
  // A field ends at its first NUL, or fills its whole width when there is none, as with a
  // 100-character name.
  return raw.substr(0, raw.find('\0'));
}

bool checksumMatches(const std::array<char, block>& header) {
  // The 8-byte checksum field at offset 148 is summed as if it held spaces, so the stored value
  // can be compared with the sum over all 512 bytes.
  auto stored = octal(std::string_view(header.data() + 148, 8));
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < block; ++i)
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  return sum == *stored;
}

// The entry's name as relative components, or an error for anything that
// could reach outside the destination.
std::expected<std::vector<std::string>, std::string> confinedName(std::string_view name) {
  if (name.empty()) return std::unexpected(std::string("an entry has no name"));
  if (name.front() == '/') return std::unexpected("the entry " + std::string(name) + " is an absolute path");
  std::vector<std::string> parts;
  // Empty and "." components are dropped: "./a//b/" gives {"a","b"}, and "." alone gives no parts,
  // meaning the destination itself.
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part == "..") return std::unexpected("the entry " + std::string(name) + " climbs out of its folder");
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return parts;
}

std::expected<void, std::string> makeFolder(const std::filesystem::path& path) {
  // An existing path is accepted only when lstat shows a real directory, so a symlink at that name
  // is not followed.
  if (::mkdir(path.c_str(), 0755) == 0) return {};
  struct stat info {};
  if (errno == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return refuse("the folder " + path.string() + " cannot be made");
}

bool writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, data, length);
    if (wrote < 0) {
      // Interrupted writes are retried, and a short write advances the pointer and continues.
      if (errno == EINTR) continue;
      return false;
    }
    data += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::expected<void, std::string> unpackConfined(const std::filesystem::path& archive,
                                                const std::filesystem::path& destination, const UnpackLimits& limits,
                                                const std::function<void()>& afterEntry) {
  Gz file(gzopen(archive.c_str(), "rb"));
  if (!file) return refuse("it cannot be opened");
  std::uint64_t unpacked = 0;
  std::size_t entries = 0;
  std::array<char, block> header{};
  std::vector<char> buffer(1 << 16);
  while (true) {
    if (!readExactly(file.get(), header.data(), block)) return refuse("it ends early");
    // A zero-filled header marks the end of the archive and is the only success return; a stream
    // that runs out before one "ends early".
    if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) return {};
    if (!checksumMatches(header)) return refuse("a header is damaged");
    // The count is checked before the header is used, so the limit counts every header, folders
    // included.
    if (++entries > limits.maxEntries) return refuse("it holds too many entries");

    std::string name(field(header, 0, 100));
    // In a ustar header the 155-byte prefix at offset 345 is joined to the name with a slash,
    // which allows names longer than 100 characters.
    if (field(header, 257, 6) == "ustar") {
      const std::string_view prefix = field(header, 345, 155);
      if (!prefix.empty()) name = std::string(prefix) + "/" + name;
    }
    auto parts = confinedName(name);
    if (!parts) return refuse(parts.error());
    auto size = octal(std::string_view(header.data() + 124, 12));
    auto mode = octal(std::string_view(header.data() + 100, 8));
    if (!size || !mode) return refuse("a header is damaged");
    const char type = header[156];

    std::filesystem::path target = destination;
    for (const auto& part : *parts) target /= part;

    // A folder with no parts names the destination itself, which already exists, so nothing is
    // made.
    if (type == '5') {
      if (*size != 0) return refuse("a folder entry has contents");
      if (!parts->empty())
        if (auto made = makeFolder(target); !made) return made;
    } else if (type == '0' || type == '\0') {
      if (parts->empty()) return refuse("a file entry has no name");
      // unpacked never exceeds maxBytes, so the subtraction cannot wrap. With the default 512 MiB
      // limit and 500 MiB already written, a 20 MiB file is refused.
      if (*size > limits.maxBytes - unpacked) return refuse("it unpacks to more than the allowed size");
      unpacked += *size;
      // Parent folders first; none of them can be a link, since no entry makes one.
      std::filesystem::path parent = destination;
      for (std::size_t i = 0; i + 1 < parts->size(); ++i)
        if (auto made = makeFolder(parent /= (*parts)[i]); !made) return made;
      // O_EXCL fails on any existing path, so a repeated name is refused instead of overwritten,
      // and O_NOFOLLOW refuses a link at the last component. Any execute bit in the stored mode
      // gives 0755, otherwise 0644.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            (*mode & 0111) ? 0755 : 0644);
      if (fd < 0) return refuse("the file " + name + " cannot be written");
      std::uint64_t left = *size;
      bool ok = true;
      while (left > 0 && ok) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        ok = readExactly(file.get(), buffer.data(), chunk) && writeAll(fd, buffer.data(), chunk);
        left -= chunk;
      }
      // The file is flushed to disk before it counts as written.
      ok = ok && ::fsync(fd) == 0;
      ::close(fd);
      if (!ok) return refuse("the file " + name + " cannot be written in full");
      // Example: a 1000-byte file needs 24 padding bytes (512 - 488), while a 1024-byte file needs
      // none.
      const std::size_t padding = (block - *size % block) % block;
      if (padding > 0 && !readExactly(file.get(), buffer.data(), padding)) return refuse("it ends early");
    } else if (type == '1' || type == '2') {
      return refuse("the entry " + name + " is a link");
    } else {
      return refuse("the entry " + name + " is not a plain file or folder");
    }
    // Called after each accepted entry, folders included.
    if (afterEntry) afterEntry();
  }
}

}  // namespace veltrin::shell::updates
