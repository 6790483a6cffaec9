// Finding a built page file for a request path, confined to the assets root.
//
// The request path is percent-decoded once and split into segments; any
// `.`/`..` segment, a NUL or a backslash refuses the request, and the file's
// real path (symlinks resolved) must still lie inside the root. Names that
// start with a dot are never served.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace veltrin::service {

enum class AssetStatus {
  found,     // `file` is a regular file inside the root
  missing,   // nothing there, a folder or a dotfile; the page may take the path
  badPath,   // malformed or traversing path
  escapes,   // resolves outside the root through a symlink
};

struct AssetLookup {
  AssetStatus status = AssetStatus::missing;
  std::filesystem::path file;
  // True when the last segment has an extension: a missing asset file is a
  // 404, whereas a path without one is a page route (answered by index.html).
  bool looksLikeFile = false;
};

// `root` must already be canonical (see canonicalAssetsRoot). `target` is the
// request target; its query and fragment are ignored.
AssetLookup findAsset(const std::filesystem::path& root, std::string_view target);

// The root as an absolute path with symlinks resolved; an error sentence when
// it is not an existing folder.
std::expected<std::filesystem::path, std::string> canonicalAssetsRoot(const std::filesystem::path& root);

// Content-Type by file extension; text types carry charset=utf-8.
std::string_view contentTypeFor(const std::filesystem::path& file);

// Reads a whole regular file without following a final symlink.
std::expected<std::string, std::string> readAssetFile(const std::filesystem::path& file);

}  // namespace veltrin::service
