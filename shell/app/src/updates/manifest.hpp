#pragma once
// The release manifest the update address answers with, and the versions it
// names (MAJOR.MINOR.PATCH with an optional -prerelease and +build).
#include <veltrin/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::shell::updates {

// The manifest's key for this build's system and processor.
inline constexpr std::string_view platformKey = "linux-x86_64";

struct Version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers, empty for a release
};

std::optional<Version> parseVersion(std::string_view text);
// Negative, zero or positive, by semantic-version precedence (build metadata ignored).
int compareVersions(const Version& a, const Version& b);

struct Release {
  std::string version;
  std::string notes;
  std::string pubDate;
  std::string url;        // https only
  std::string signature;  // base64 of the minisign signature file
};

// Reads a manifest; its entry for `platformKey` must name an https package.
std::expected<Release, std::string> parseManifest(std::string_view text);

}  // namespace veltrin::shell::updates
