// Cross-origin rules. The desktop page runs on its own origin
// (veltrin-app://app, served by the shell), so every call it makes to the
// service is cross-origin; exactly that origin and the service's own are
// allowed, never a wildcard.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_types.hpp"

namespace veltrin::service {

inline constexpr std::string_view desktopPageOrigin = "veltrin-app://app";

class CorsPolicy {
public:
  explicit CorsPolicy(std::vector<std::string> allowedOrigins) : origins_(std::move(allowedOrigins)) {}

  // The desktop page's origin plus http://<host>:<port> of the service.
  static CorsPolicy forService(std::string_view host, unsigned short port);

  bool allows(std::string_view origin) const;

  // A preflight is OPTIONS with Origin and Access-Control-Request-Method.
  static bool isPreflight(const Request& request);
  // 204 with the grants for an allowed origin, method and headers; 403
  // without any grant otherwise.
  Response answerPreflight(const Request& request) const;
  // Grants an allowed Origin on an ordinary response.
  void decorate(const Request& request, Response& response) const;

private:
  std::vector<std::string> origins_;
};

}  // namespace veltrin::service
