#pragma once
// Files compiled into the executable by veltrin-embed-files: the page's
// assets (Brotli-compressed) and the tray glyph (raw).
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace veltrin::shell {

struct EmbeddedFile {
  std::string_view path;    // "index.html", "assets/app.js"
  std::string_view mime;    // the Content-Type it is served with
  std::string_view stored;  // the bytes as embedded (compressed for the page)
  std::size_t size;         // the original size
};

struct Asset {
  std::string_view mime;
  std::string bytes;
};

// Finds `path` (a leading "/" is ignored; "" means "index.html") and returns
// its original bytes, decompressing when the table holds Brotli data.
std::expected<Asset, std::string> loadAsset(std::span<const EmbeddedFile> files, std::string_view path,
                                            bool compressed);

}  // namespace veltrin::shell

namespace veltrin::shell::page_files {
std::span<const EmbeddedFile> embeddedFiles();
}

namespace veltrin::shell::tray_files {
std::span<const EmbeddedFile> embeddedFiles();
}
