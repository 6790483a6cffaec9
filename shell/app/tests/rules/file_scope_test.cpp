// Where the page's file access may reach.
#include "file_scope.hpp"

#include <gtest/gtest.h>

using namespace veltrin::shell;

// Each path here must be in scope: the app folder under the data tree and Downloads/Veltrin at any
// depth, but the config and cache app folders only for their direct contents.
TEST(FileScope, GrantsTheDataTreeTheVeltrinDownloadsTreeAndTheOwnFoldersDirectContents) {
  // The config root is passed with a trailing slash, and paths below it still match.
  const FileScope scope = fileScope("/home/p/.local/share", "/home/p/.config/", "/home/p/.cache", "/home/p/Downloads");
  for (const char* path : {"/home/p/.local/share/com.veltrin.app", "/home/p/.local/share/com.veltrin.app/a/b/c.json",
                           "/home/p/Downloads/Veltrin", "/home/p/Downloads/Veltrin/export_1-veltrin-company.json",
                           "/home/p/Downloads/Veltrin/deep/er", "/home/p/.config/com.veltrin.app/settings.json",
                           "/home/p/.cache/com.veltrin.app/x", "/home/p/.local/share/com.veltrin.app/logs/today.log"})
    EXPECT_TRUE(isInFileScope(scope, path)) << path;
  // Refusals show that matching goes by whole path components (VeltrinX, appx). Relative paths,
  // dot segments, doubled or trailing slashes and the empty path are refused, not normalised.
  for (const char* path : {"/home/p/Downloads", "/home/p/Downloads/other.txt", "/home/p/Downloads/VeltrinX/a",
                           "/home/p/.config/com.veltrin.app/sub/file", "/home/p/.cache/com.veltrin.app/a/b",
                           "/home/p/.local/share/com.veltrin.appx", "/home/p/.ssh/id_ed25519", "/etc/passwd", "/",
                           "relative/com.veltrin.app", "/home/p/Downloads/Veltrin/../../.ssh/id_ed25519",
                           "/home/p/Downloads/Veltrin/./a", "/home/p/Downloads/Veltrin//a", "/home/p/Downloads/Veltrin/a/", ""})
    EXPECT_FALSE(isInFileScope(scope, path)) << path;
}
