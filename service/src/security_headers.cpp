/*
 * Adds the content security policy, frame refusal and nosniff headers to a response, each only
 * when the response has no header of that name yet.
 */
#include "security_headers.hpp"

namespace veltrin::service {

namespace {

void setUnlessPresent(Response& response, std::string_view name, std::string_view value) {
  if (response.find(name) == response.end()) response.set(name, value);
}

}  // namespace

void addSecurityHeaders(Response& response) {
  setUnlessPresent(response, "Content-Security-Policy", pageContentSecurityPolicy);
  setUnlessPresent(response, "X-Frame-Options", "DENY");
  setUnlessPresent(response, "X-Content-Type-Options", "nosniff");
}

}  // namespace veltrin::service
