// Reading one encrypted file whole, and replacing one atomically and durably.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "file_system.hpp"

namespace veltrin::shell::store {

inline constexpr int kTemporaryNameAttempts = 65'536;

// The file's bytes, or nullopt when it does not exist.
std::expected<std::optional<std::string>, std::string> readStoreFile(FileSystem& files, const std::string& path);

// Writes `bytes` to a new temporary file beside `path`, flushes it, renames it
// over `path` and flushes the folder. Until the rename the target is never
// touched; a failure before it removes the temporary file.
std::expected<void, std::string> replaceFile(FileSystem& files, const std::string& path, std::string_view bytes);

// Removes the temporary files a write left in `folder` when it was cut off
// (the process killed mid-write, or a failure that could not tidy up); each
// holds a whole older document. Only for a caller holding the store's lock,
// when no write of its own is under way. Best effort: what cannot be removed
// now is tried again next time.
void removeStaleTemporaries(FileSystem& files, const std::string& folder);

// The folder part of `path` (empty when there is none).
std::string parentFolder(const std::string& path);

}  // namespace veltrin::shell::store
