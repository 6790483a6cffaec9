#include "link_opener.hpp"

#include "shell_config.hpp"

#include <veltrin/url.hpp>

#include <array>

namespace veltrin::shell {
namespace {

struct AllowedPage {
  std::string_view host;  // a leading "*." means any subdomain
  std::string_view path;  // a trailing "*" means anything may follow; "" means any path
};

// The identity providers, Stripe, Slack and the product's own sites. Hosts
// of the product are configuration (shell_config.hpp).
constexpr std::array<AllowedPage, 12> allowedPages = {{
    {"accounts.google.com", "/o/oauth2/v2/auth*"},
    {"*.myshopify.com", "/admin/oauth/authorize*"},
    {config::apiHost, "/auth/google"},
    {config::apiHost, "/auth/microsoft"},
    {"checkout.stripe.com", ""},
    {"billing.stripe.com", ""},
    {config::productWebsite, ""},
    {"www.veltrin.com", ""},
    {config::applicationSite, "/legal/terms.html"},
    {config::applicationSite, "/legal/privacy.html"},
    {config::applicationSite, "/legal/dpa.html"},
    {"slack.com", "/oauth/v2/authorize*"},
}};

bool hostMatches(std::string_view pattern, std::string_view host) {
  if (!pattern.starts_with("*.")) return host == pattern;
  const std::string_view suffix = pattern.substr(1);  // ".myshopify.com"
  return host.size() > suffix.size() && host.ends_with(suffix);
}

bool pathMatches(std::string_view pattern, std::string_view path) {
  if (pattern.empty()) return true;
  if (pattern.ends_with('*')) return path.starts_with(pattern.substr(0, pattern.size() - 1));
  return path == pattern;
}

// Microsoft's authorization page sits after a tenant segment: /{tenant}/oauth2/v2.0/authorize*.
bool isMicrosoftAuthorization(std::string_view host, std::string_view path) {
  if (host != "login.microsoftonline.com" || !path.starts_with('/')) return false;
  const std::size_t tenantEnd = path.find('/', 1);
  if (tenantEnd == std::string_view::npos || tenantEnd == 1) return false;
  return path.substr(tenantEnd).starts_with("/oauth2/v2.0/authorize");
}

// A shop address must not hide another host before the shop domain
// ("https://evil.example/@shop.myshopify.com"): the raw text between the
// scheme and ".myshopify.com" may not hold / @ ? # or a backslash.
bool hidesHostBeforeShop(std::string_view text) {
  constexpr std::string_view prefix = "https://";
  const std::size_t shop = text.find(".myshopify.com");
  if (!text.starts_with(prefix) || shop == std::string_view::npos) return false;
  return text.substr(prefix.size(), shop - prefix.size()).find_first_of("/@?#\\") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> allowedLinkAddress(std::string_view text) {
  auto url = veltrin::url::parse(text);
  if (!url || url->scheme != "https" || !url->username.empty() || !url->password.empty() || url->port)
    return std::nullopt;
  const std::string_view host = url->host;
  const std::string_view path = url->path;
  if (isMicrosoftAuthorization(host, path)) return url->href;
  for (const AllowedPage& page : allowedPages) {
    if (!hostMatches(page.host, host) || !pathMatches(page.path, path)) continue;
    if (page.host.starts_with("*.myshopify") && hidesHostBeforeShop(text)) return std::nullopt;
    return url->href;
  }
  return std::nullopt;
}

}  // namespace veltrin::shell
