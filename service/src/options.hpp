// The service's command line: where it listens, its database and the page's
// built assets.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrin::service {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port (tests)
  std::filesystem::path database;
  std::filesystem::path assets;
  bool help = false;
  // Seeding: create the company of this file, write its people's session
  // tokens to `tokens`, and exit.
  std::optional<std::filesystem::path> seed;
  std::optional<std::filesystem::path> tokens;
};

// What the defaults are derived from, passed in so parsing stays pure.
struct OptionsEnvironment {
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::filesystem::path executable;  // this program's own path
};

// Reads `--host`, `--port`, `--db`, `--assets`, `--seed`, `--tokens` (each as `--flag value` or
// `--flag=value`) and `--help`. Errors are one readable sentence.
std::expected<ServiceOptions, std::string> parseOptions(std::span<const std::string_view> args,
                                                        const OptionsEnvironment& environment);

// $XDG_DATA_HOME/com.veltrin.app/service/veltrin.sqlite3, with the XDG rule
// that an unset, empty or relative value means ~/.local/share.
std::expected<std::filesystem::path, std::string> defaultDatabasePath(const OptionsEnvironment& environment);

// build/web beside the build tree the executable sits in
// (build/<tree>/service/veltrin-service → build/web).
std::filesystem::path defaultAssetsDir(const std::filesystem::path& executable);

std::string usage();

}  // namespace veltrin::service
