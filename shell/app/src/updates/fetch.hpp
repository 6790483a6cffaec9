#pragma once
// HTTPS transfers for the updater (libcurl): https only, redirects included,
// with a cap on the size of what is received. Blocking: call off the main thread.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace veltrin::shell::updates {

struct FetchSettings {
  // Trust exactly this CA file instead of the system's (tests only).
  std::string caFile;
  // "host:port:address" entries that pin a name to an address (tests only).
  std::vector<std::string> resolve;
};

// Call once on the main thread before any transfer.
void initialiseFetching();

std::expected<std::string, std::string> fetchText(const std::string& url, const FetchSettings& settings,
                                                  std::uint64_t maxBytes);

// Writes the body to `file` (replaced); a failed transfer removes it.
std::expected<void, std::string> fetchToFile(const std::string& url, const std::filesystem::path& file,
                                             const FetchSettings& settings, std::uint64_t maxBytes);

}  // namespace veltrin::shell::updates
