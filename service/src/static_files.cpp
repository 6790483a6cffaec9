/*
 * Maps an HTTP request target to a file under the assets root, and reads that file. findAsset cuts
 * off the query and fragment, percent-decodes the path once and splits it into segments. It joins
 * them under the root, resolves symlinks with weakly_canonical, and accepts the result only if it
 * starts with every component of the root. The root has to come from canonicalAssetsRoot first,
 * because that component check compares two resolved paths. contentTypeFor and readAssetFile then
 * work on the found path, and readAssetFile checks the file's type again through the opened
 * descriptor.
 */
#include "static_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace veltrin::service {

namespace {

// Returns -1 for any character that is not a hex digit, and percentDecode turns that into a
// refusal.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two characters after it. For "a%4" (size 3) at i=1, 1+2 >= 3, so a truncated
    // escape refuses the whole path.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexDigit(text[i + 1]);
    int low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Decoding runs only once, so "%252e" becomes the literal text "%2e", not ".", and the later
    // checks see those characters.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Splits the decoded path into its segments, refusing anything that could
// climb out of the root or be read differently by the file system.
std::optional<std::vector<std::string>> safeSegments(std::string_view decoded) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // Empty segments from repeated or trailing slashes are dropped: "/a//b/" yields {"a","b"}, and
  // "/" yields no segments.
  while (start <= decoded.size()) {
    std::size_t slash = decoded.find('/', start);
    if (slash == std::string_view::npos) slash = decoded.size();
    std::string_view segment = decoded.substr(start, slash - start);
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) segments.emplace_back(segment);
    start = slash + 1;
  }
  return segments;
}

bool isInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  // The path is inside only if every root component matched. So "/srv/assets2/x" is not inside
  // "/srv/assets", because "assets2" differs from "assets", even though a plain string prefix test
  // would pass.
  auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

}  // namespace

std::expected<std::filesystem::path, std::string> canonicalAssetsRoot(const std::filesystem::path& root) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(root, ec);
  // A root that canonicalises but is not a folder gets the same error as one that does not exist.
  if (ec || !std::filesystem::is_directory(canonical, ec)) {
    return std::unexpected("The page's assets folder " + root.string() +
                           " does not exist; build the page (node build.mjs) or pass --assets DIR.");
  }
  return canonical;
}

AssetLookup findAsset(const std::filesystem::path& root, std::string_view target) {
  AssetLookup lookup;
  // The cut happens before decoding, so an encoded "%3F" stays part of the file name.
  target = target.substr(0, target.find_first_of("?#"));
  if (!target.starts_with('/')) {
    lookup.status = AssetStatus::badPath;
    return lookup;
  }
  auto decoded = percentDecode(target);
  if (!decoded || decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) {
    lookup.status = AssetStatus::badPath;
    return lookup;
  }
  auto segments = safeSegments(*decoded);
  if (!segments) {
    lookup.status = AssetStatus::badPath;
    return lookup;
  }
  if (segments->empty()) segments->emplace_back("index.html");
  // This is judged on the last segment: "/app/settings" gives false (a page route), while
  // "/app.js" gives true.
  lookup.looksLikeFile = segments->back().find('.') != std::string::npos;
  // Dotfiles and dot folders (version control, editor and deployment
  // leftovers) are never part of the page: they answer as missing files.
  if (std::ranges::any_of(*segments, [](const std::string& segment) { return segment.starts_with('.'); })) {
    // Forcing true makes a dotfile answer as a missing file rather than fall back to the page
    // route.
    lookup.looksLikeFile = true;
    return lookup;
  }

  std::filesystem::path candidate = root;
  for (const std::string& segment : *segments) candidate /= segment;

  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(candidate, ec);
  if (ec) return lookup;  // missing
  if (!isInside(root, resolved)) {
    lookup.status = AssetStatus::escapes;
    return lookup;
  }
  // A folder, or a path with nothing behind it, leaves the status missing and `file` empty.
  if (std::filesystem::is_regular_file(resolved, ec)) {
    lookup.status = AssetStatus::found;
    lookup.file = std::move(resolved);
  }
  return lookup;
}

std::string_view contentTypeFor(const std::filesystem::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
  }};
  // extension() keeps only the last dot: "app.min.JS" gives ".JS", which is lowered to ".js"
  // before the lookup.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : types) {
    if (extension == suffix) return type;
  }
  return "application/octet-stream";
}

std::expected<std::string, std::string> readAssetFile(const std::filesystem::path& file) {
  // O_NOFOLLOW makes open fail when the last component is a symlink, and fstat inspects the opened
  // descriptor rather than the name.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected("cannot open " + file.string());
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::unexpected(file.string() + " is not a regular file");
  }
  // The buffer is sized from fstat. The loop fills it through partial reads and retries reads
  // interrupted by a signal.
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::unexpected("cannot read " + file.string());
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // If the file shrank after fstat, read returns 0 early and this trims the unused zero bytes.
  // Bytes beyond the original size are never read.
  content.resize(done);
  return content;
}

}  // namespace veltrin::service
