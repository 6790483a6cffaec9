#pragma once
// Where the page's file access may reach: the application's local data folder
// and a folder `Veltrin` in Downloads with everything under them, and the
// application's own folders (configuration, cache, logs) with their direct
// contents. Judged on absolute, lexically clean paths; the caller resolves
// symbolic links before asking (see file_access.cpp).
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::shell {

struct FileScope {
  std::vector<std::string> trees;    // the folder and everything under it
  std::vector<std::string> folders;  // the folder and its direct contents
};

// The scope for this user: from $XDG_DATA_HOME, $XDG_CONFIG_HOME,
// $XDG_CACHE_HOME and the Downloads folder.
FileScope fileScope(std::string_view dataHome, std::string_view configHome, std::string_view cacheHome,
                    std::string_view downloads);

// True for an absolute path without empty, "." or ".." components.
bool isCleanAbsolutePath(std::string_view path);

bool isInFileScope(const FileScope& scope, std::string_view path);

}  // namespace veltrin::shell
