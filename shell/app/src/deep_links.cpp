/*
 * Picks out the launch arguments whose scheme is the configured deep-link scheme and keeps them in
 * their original order and spelling.
 */
#include "deep_links.hpp"

#include "shell_config.hpp"

#include <cctype>

namespace veltrin::shell {
namespace {

// Schemes are case-insensitive; a browser may hand over "Veltrin:…".
bool hasDeepLinkScheme(const std::string& argument) {
  const std::string_view scheme = config::deepLinkScheme;
  // Needs at least one character at the scheme's length, which must be ':'. "veltrin:" alone
  // passes, while a bare scheme name or one without a colon does not.
  if (argument.size() <= scheme.size() || argument[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(argument[i])) != scheme[i]) return false;
  return true;
}

}  // namespace

std::vector<std::string> deepLinkAddresses(std::span<const std::string> arguments) {
  std::vector<std::string> addresses;
  for (const std::string& argument : arguments)
    if (hasDeepLinkScheme(argument)) addresses.push_back(argument);
  return addresses;
}

}  // namespace veltrin::shell
