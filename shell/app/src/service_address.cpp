/*
 * Reads the service origin from VELTRIN_SERVICE_URL and builds the script that fixes the page's
 * configuration on window. serviceOriginFromEnvironment returns no origin when the variable is
 * unset or empty. It returns an error when the value is anything but a bare http or https origin,
 * and otherwise the origin rebuilt from its parts. shellConfigScript embeds that origin, or null,
 * next to the updater settings.
 */
#include "service_address.hpp"

#include <veltrin/json.hpp>

#include <glib.h>

#include <cstdlib>

namespace veltrin::shell {

std::expected<std::optional<std::string>, std::string> serviceOriginFromEnvironment() {
  const char* value = std::getenv("VELTRIN_SERVICE_URL");
  if (!value || !*value) return std::nullopt;
  const std::string refusal = "VELTRIN_SERVICE_URL must be an http or https origin such as http://127.0.0.1:8080";
  GUri* uri = g_uri_parse(value, G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::unexpected(refusal);
  const std::string scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const std::string path = g_uri_get_path(uri);
  const bool plain = (scheme == "http" || scheme == "https") && host && *host && !g_uri_get_userinfo(uri) &&
                     (path.empty() || path == "/") && !g_uri_get_query(uri) && !g_uri_get_fragment(uri);
  std::string origin;
  if (plain) {
    origin = scheme + "://" + (std::string_view(host).find(':') != std::string_view::npos ? "[" + std::string(host) + "]"
                                                                                           : std::string(host));
    if (g_uri_get_port(uri) > 0) origin += ":" + std::to_string(g_uri_get_port(uri));
  }
  g_uri_unref(uri);
  if (!plain) return std::unexpected(refusal);
  return origin;
}

std::string shellConfigScript(const std::optional<std::string>& serviceOrigin, const json::Value& updates) {
  json::Object config;
  config.set("serviceOrigin", serviceOrigin ? json::Value(*serviceOrigin) : json::Value());
  config.set("updates", updates);
  // The frozen object is non-writable and non-configurable, so page scripts cannot replace it or
  // change its values.
  return "Object.defineProperty(window, '__veltrinShellConfig', {value: Object.freeze(" + json::dump(json::Value(config)) +
         "), enumerable: false, configurable: false, writable: false});";
}

}  // namespace veltrin::shell
