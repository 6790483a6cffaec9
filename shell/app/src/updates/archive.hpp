#pragma once
// Unpacks a release package (a gzip-compressed ustar archive) into a fresh
// folder, keeping every entry inside it: no absolute names, no "..", no links
// of either kind, no devices or other special files, and caps on the number
// of entries and the unpacked size.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace veltrin::shell::updates {

struct UnpackLimits {
  std::uint64_t maxBytes = 512ull << 20;
  std::size_t maxEntries = 4096;
};

// `destination` must exist and be empty. `afterEntry` runs after each entry is
// written (the tests' interruption point). Written files are flushed.
std::expected<void, std::string> unpackConfined(const std::filesystem::path& archive,
                                                const std::filesystem::path& destination, const UnpackLimits& limits,
                                                const std::function<void()>& afterEntry = {});

}  // namespace veltrin::shell::updates
