/*
 * Checks the static-file lookup against a real folder that makeAssets builds. Each test makes a
 * fresh TempDir, resolves its web folder through canonicalAssetsRoot and passes request targets to
 * findAsset. It then compares the status and, when a file is found, the resolved path. Further
 * tests cover the looksLikeFile flag, contentTypeFor by extension and the error text for a root
 * that does not exist. The TempDir must outlive the root, since findAsset resolves against files
 * on disk.
 */
#include <gtest/gtest.h>

#include "static_files.hpp"
#include "test_support.hpp"

namespace veltrin::service {
namespace {

using testing::TempDir;

// One table row. file is null wherever the status is not found, so the loop skips the path
// comparison for that row.
struct AssetCase {
  const char* target;
  AssetStatus status;
  const char* file;  // relative to the root when found
};

TEST(StaticFiles, PathsAreConfinedToTheRoot) {
  TempDir dir;
  // The fixture always creates the web folder, so the root is expected to resolve here.
  auto root = canonicalAssetsRoot(testing::makeAssets(dir.path())).value();
  // The rows fall into groups. Some are plain or query- and fragment-carrying targets that
  // resolve. Some name nothing servable: folders, absent files and dotfiles, which count as
  // missing rather than refused. Some are dot segments, encoded separators, NUL, malformed escapes
  // or absolute URLs, all badPath. The rest are symlinks leading out of the root, which are
  // escapes even when the linked file does not exist.
  const AssetCase cases[] = {
      {"/", AssetStatus::found, "index.html"},
      {"/index.html", AssetStatus::found, "index.html"},
      {"/assets/app.js?v=3#top", AssetStatus::found, "assets/app.js"},
      {"//assets///app.js", AssetStatus::found, "assets/app.js"},
      {"/alias.js", AssetStatus::found, "assets/app.js"},  // a link that stays inside is fine
      {"/queue/i_123", AssetStatus::missing, nullptr},
      {"/assets", AssetStatus::missing, nullptr},  // a folder is not a file
      {"/missing.js", AssetStatus::missing, nullptr},
      {"/index.html/x", AssetStatus::missing, nullptr},
      {"/../secret.txt", AssetStatus::badPath, nullptr},
      {"/assets/../../secret.txt", AssetStatus::badPath, nullptr},
      {"/./index.html", AssetStatus::badPath, nullptr},
      {"/%2e%2e/secret.txt", AssetStatus::badPath, nullptr},
      {"/%2E%2E%2Fsecret.txt", AssetStatus::badPath, nullptr},
      {"/assets%2f..%2f..%2fsecret.txt", AssetStatus::badPath, nullptr},
      {"/..%5csecret.txt", AssetStatus::badPath, nullptr},
      {"/index.html%00.js", AssetStatus::badPath, nullptr},
      {"/bad%zz", AssetStatus::badPath, nullptr},
      {"/trailing%2", AssetStatus::badPath, nullptr},
      {"http://example.com/index.html", AssetStatus::badPath, nullptr},
      {"/.env", AssetStatus::missing, nullptr},
      {"/.git/config", AssetStatus::missing, nullptr},
      {"/assets/.app.js.swp", AssetStatus::missing, nullptr},
      {"/%2egit/config", AssetStatus::missing, nullptr},
      {"/leak.txt", AssetStatus::escapes, nullptr},
      {"/escape/secret.txt", AssetStatus::escapes, nullptr},
      {"/escape/missing.txt", AssetStatus::escapes, nullptr},
  };
  for (const AssetCase& c : cases) {
    AssetLookup lookup = findAsset(root, c.target);
    EXPECT_EQ(lookup.status, c.status) << c.target;
    // The expected path is built from the canonical root, so a found symlink such as alias.js must
    // come back as its resolved target, assets/app.js.
    if (c.file) EXPECT_EQ(lookup.file, root / c.file) << c.target;
  }
}

// The flag does not depend on the file existing: neither chunk-1.js nor .git/route is on disk.
TEST(StaticFiles, OnlyPathsWithAnExtensionLookLikeFiles) {
  TempDir dir;
  auto root = canonicalAssetsRoot(testing::makeAssets(dir.path())).value();
  EXPECT_FALSE(findAsset(root, "/queue/i_123").looksLikeFile);
  EXPECT_FALSE(findAsset(root, "/settings/").looksLikeFile);
  EXPECT_TRUE(findAsset(root, "/assets/chunk-1.js").looksLikeFile);
  EXPECT_TRUE(findAsset(root, "/.git/route").looksLikeFile);  // never the page's fallback either
}

TEST(StaticFiles, ContentTypesFollowTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"core.wasm", "application/wasm"},
      {"assets/app.js", "text/javascript; charset=utf-8"},
      {"index.html", "text/html; charset=utf-8"},
      {"assets/app.css", "text/css; charset=utf-8"},
      {"icon.SVG", "image/svg+xml"},
      {".well-known/apple-app-site-association", "application/octet-stream"},
  };
  // Matching ignores the case of the extension (icon.SVG), and a name without a known extension
  // falls back to application/octet-stream.
  for (const auto& [file, type] : cases) EXPECT_EQ(contentTypeFor(file), type) << file;
}

TEST(StaticFiles, MissingRootIsAReadableError) {
  TempDir dir;
  auto root = canonicalAssetsRoot(dir.path() / "nope");
  ASSERT_FALSE(root);
  // The error must name the --assets option, so the message points at the flag to correct.
  EXPECT_NE(root.error().find("--assets"), std::string::npos);
}

}  // namespace
}  // namespace veltrin::service
