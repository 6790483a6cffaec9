/*
 * Parses semantic version strings, orders them by semantic-version precedence and reads the
 * release manifest JSON into a Release. parseVersion checks and strips the build metadata, then
 * the prerelease identifiers, then requires exactly three numeric core parts. compareVersions
 * compares the core numbers and then the prerelease lists. parseManifest accepts a manifest only
 * when its version parses and its platformKey entry names an https url and a non-empty signature.
 */
#include "manifest.hpp"

#include <charconv>

namespace veltrin::shell::updates {
namespace {

bool numericIdentifier(std::string_view s) {
  // Digits only, with no leading zero except for "0" itself: "0" and "42" pass, "007" does not.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  return true;
}

std::optional<unsigned long long> number(std::string_view s) {
  // At most 18 digits keeps the value below 10^18, inside unsigned long long, so from_chars cannot
  // fail once these checks pass.
  if (!numericIdentifier(s) || s.size() > 18) return std::nullopt;
  unsigned long long value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

// Keeps empty pieces: "1..2" gives {"1", "", "2"}, which the identifier checks then refuse.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// A missing field or a non-string value reads as an empty string.
std::string text(const json::Object& object, std::string_view name) {
  const json::Value* value = object.find(name);
  return value && value->asString() ? *value->asString() : std::string();
}

}  // namespace

std::optional<Version> parseVersion(std::string_view text) {
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.'))
      if (!identifier(part)) return std::nullopt;
    text = text.substr(0, plus);
  }
  Version version;
  // The first dash starts the prerelease, because identifiers may themselves contain dashes:
  // "1.0.0-rc-1.2" gives {"rc-1", "2"}.
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      // An all-digit prerelease identifier must not have a leading zero: "0a" is allowed, "01" is
      // not.
      if (!identifier(part) || (part[0] >= '0' && part[0] <= '9' && !numericIdentifier(part) &&
                                part.find_first_not_of("0123456789") == std::string_view::npos))
        return std::nullopt;
      version.prerelease.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compareVersions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release ranks above its prereleases.
  if (a.prerelease.empty() || b.prerelease.empty()) return int(a.prerelease.empty()) - int(b.prerelease.empty());
  for (std::size_t i = 0; i < a.prerelease.size() && i < b.prerelease.size(); ++i) {
    const std::string &x = a.prerelease[i], &y = b.prerelease[i];
    if (x == y) continue;
    const bool xn = numericIdentifier(x), yn = numericIdentifier(y);
    // Numeric identifiers have no leading zeros, so the longer one is larger and equal lengths
    // compare as text: "9" ranks below "10".
    if (xn && yn) return x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : (x < y ? -1 : 1);
    if (xn != yn) return xn ? -1 : 1;  // numbers rank below words
    return x < y ? -1 : 1;
  }
  // When all shared identifiers are equal, the longer list ranks higher, so 1.0.0-alpha is below
  // 1.0.0-alpha.1.
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

std::expected<Release, std::string> parseManifest(std::string_view body) {
  const std::string refusal = "The update manifest is not readable.";
  auto parsed = json::parse(body);
  const json::Object* manifest = parsed ? parsed->asObject() : nullptr;
  if (!manifest) return std::unexpected(refusal);
  Release release;
  release.version = text(*manifest, "version");
  release.notes = text(*manifest, "notes");
  release.pubDate = text(*manifest, "pub_date");
  if (!parseVersion(release.version)) return std::unexpected(refusal);
  const json::Value* platforms = manifest->find("platforms");
  const json::Value* entry = platforms && platforms->asObject() ? platforms->asObject()->find(platformKey) : nullptr;
  if (!entry || !entry->asObject()) return std::unexpected(std::string("The update manifest has no package for this system."));
  release.url = text(*entry->asObject(), "url");
  release.signature = text(*entry->asObject(), "signature");
  // url must be https and signature non-empty; notes and pubDate may be empty.
  if (!release.url.starts_with("https://") || release.signature.empty()) return std::unexpected(refusal);
  return release;
}

}  // namespace veltrin::shell::updates
