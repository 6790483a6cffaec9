/*
 * Runs each opener's address check and hands an accepted address to GIO's default handler for its
 * URI. It answers a JSON value on success and a refusal sentence otherwise.
 */
#include "website_opener.hpp"

#include "link_opener.hpp"
#include "website_address.hpp"

#include <gio/gio.h>

namespace veltrin::shell {
namespace {

bool launchInBrowser(const std::string& address) {
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  // Only the boolean is used; the GError is freed unread.
  if (error) g_error_free(error);
  return launched;
}

}  // namespace

std::expected<json::Value, std::string> openWebsite(const std::string& text) {
  auto address = checkWebsiteAddress(text);
  if (!address) return std::unexpected(address.error());
  if (!launchInBrowser(*address)) return std::unexpected(std::string(browserFailedSentence));
  return json::Value();
}

std::expected<json::Value, std::string> openAllowedLink(const std::string& text) {
  auto address = allowedLinkAddress(text);
  if (!address) return std::unexpected("The address " + text + " is not on the list of addresses Veltrin opens.");
  if (!launchInBrowser(*address)) return std::unexpected(std::string(browserFailedSentence));
  return json::Value();
}

}  // namespace veltrin::shell
