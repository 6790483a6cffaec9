/*
 * Defines the folders the page may reach and checks a path against them. `fileScope` builds two
 * kinds of entries from the XDG homes and Downloads: whole trees, and folders that allow only
 * their direct children. `isInFileScope` first rejects any path that is not clean and absolute,
 * then accepts it when it lies under a tree or directly inside a folder.
 */
#include "file_scope.hpp"

#include "shell_config.hpp"

namespace veltrin::shell {
namespace {

std::string join(std::string_view base, std::string_view child) {
  std::string path(base);
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path + "/" + std::string(child);
}

bool isUnder(std::string_view path, std::string_view folder) {
  // Requires a '/' right after the folder, so "/a/bc" is not under "/a/b".
  return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool isDirectlyIn(std::string_view path, std::string_view folder) {
  if (path == folder) return true;
  if (!isUnder(path, folder)) return false;
  // For folder "/c/id", "/c/id/x" qualifies but "/c/id/x/y" does not.
  return path.substr(folder.size() + 1).find('/') == std::string_view::npos;
}

}  // namespace

FileScope fileScope(std::string_view dataHome, std::string_view configHome, std::string_view cacheHome,
                    std::string_view downloads) {
  const std::string_view id = config::bundleId;
  const std::string data = join(dataHome, id);
  return FileScope{
      .trees = {data, join(downloads, config::productName)},
      .folders = {join(configHome, id), join(cacheHome, id), join(data, "logs")},
  };
}

bool isCleanAbsolutePath(std::string_view path) {
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
  std::size_t from = 1;
  while (from <= path.size()) {
    std::size_t end = path.find('/', from);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(from, end - from);
    // An empty part is allowed only for the path "/" itself. Trailing or doubled slashes, as in
    // "/a/" or "/a//b", are rejected, as are "." and "..".
    if (part.empty() ? end != path.size() || path.size() > 1 : part == "." || part == "..") return false;
    from = end + 1;
  }
  return true;
}

bool isInFileScope(const FileScope& scope, std::string_view path) {
  // The root is refused even if a scope entry were "/".
  if (!isCleanAbsolutePath(path) || path == "/") return false;
  for (const std::string& tree : scope.trees)
    if (isUnder(path, tree)) return true;
  for (const std::string& folder : scope.folders)
    if (isDirectlyIn(path, folder)) return true;
  return false;
}

}  // namespace veltrin::shell
