/*
 * Decides which cross-origin requests the service grants. `forService` builds the allowed origin
 * list, `isPreflight` spots OPTIONS preflights, and `answerPreflight` grants or refuses them
 * against fixed method and header lists. `decorate` adds the origin grant to ordinary responses.
 * Origins are matched as exact strings against that one list.
 */
#include "cors.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace veltrin::service {

namespace {

// What the page sends: JSON requests with a bearer token and the client name,
// and file uploads with their identifying headers.
constexpr std::array<std::string_view, 6> allowedMethods{"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
// Kept lowercase because `headersAllowed` lowercases each requested name before looking it up.
constexpr std::array<std::string_view, 6> allowedHeaders{"authorization", "content-type", "x-veltrin-client",
                                                         "x-item-id",     "x-attachment-id", "x-filename"};
// The text sent back in the grant; it lists the same names as the array above.
constexpr std::string_view allowedMethodList = "GET, HEAD, POST, PUT, PATCH, DELETE";
// Must list the same header names as `allowedHeaders`.
constexpr std::string_view allowedHeaderList =
    "authorization, content-type, x-veltrin-client, x-item-id, x-attachment-id, x-filename";

// Trims only spaces and tabs, then lowercases, so " Content-Type\t" becomes "content-type".
std::string lowerTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Splits on commas and checks each name. "Content-Type, X-Filename" passes, while any name not
// listed fails the whole request.
bool headersAllowed(std::string_view list) {
  std::size_t start = 0;
  // `<=` lets the last segment after the final comma be checked too.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string name = lowerTrimmed(list.substr(start, comma - start));
    // Empty entries, from ",," or a missing header, are ignored, so an empty list is allowed.
    if (!name.empty() && std::find(allowedHeaders.begin(), allowedHeaders.end(), name) == allowedHeaders.end()) {
      return false;
    }
    start = comma + 1;
  }
  return true;
}

Response emptyResponse(const Request& request, http::status status) {
  Response response{status, request.version()};
  response.keep_alive(request.keep_alive());
  // A 204 carries no Content-Length at all.
  if (status != http::status::no_content) response.content_length(0);
  return response;
}

}  // namespace

CorsPolicy CorsPolicy::forService(std::string_view host, unsigned short port) {
  std::string own = "http://";
  bool ipv6 = host.find(':') != std::string_view::npos;
  if (ipv6) own += '[';
  own += host;
  if (ipv6) own += ']';
  own += ':' + std::to_string(port);
  return CorsPolicy({std::string(desktopPageOrigin), std::move(own)});
}

bool CorsPolicy::allows(std::string_view origin) const {
  // The comparison is exact and case-sensitive, so an origin must match byte for byte.
  return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

bool CorsPolicy::isPreflight(const Request& request) {
  return request.method() == http::verb::options && request.count(http::field::origin) > 0 &&
         request.count(http::field::access_control_request_method) > 0;
}

Response CorsPolicy::answerPreflight(const Request& request) const {
  // A missing header reads as empty text, so an absent Access-Control-Request-Headers passes
  // `headersAllowed`.
  std::string_view origin = request[http::field::origin];
  std::string_view method = request[http::field::access_control_request_method];
  std::string_view headers = request[http::field::access_control_request_headers];
  // Method names are matched exactly, so a lowercase "get" is refused.
  bool methodAllowed = std::find(allowedMethods.begin(), allowedMethods.end(), method) != allowedMethods.end();
  if (!allows(origin) || !methodAllowed || !headersAllowed(headers)) {
    // The refusal carries no Access-Control-Allow-* fields, so the browser blocks the real
    // request.
    Response refusal = emptyResponse(request, http::status::forbidden);
    refusal.set(http::field::vary, "Origin");
    return refusal;
  }
  Response response = emptyResponse(request, http::status::no_content);
  response.set(http::field::access_control_allow_origin, origin);
  response.set(http::field::access_control_allow_methods, allowedMethodList);
  response.set(http::field::access_control_allow_headers, allowedHeaderList);
  // The browser may reuse this grant for 600 seconds.
  response.set(http::field::access_control_max_age, "600");
  response.set(http::field::vary, "Origin");
  return response;
}

void CorsPolicy::decorate(const Request& request, Response& response) const {
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return;
  // Vary is set for any Origin, allowed or not, so caches keep answers apart per origin.
  response.set(http::field::vary, "Origin");
  if (allows(origin->value())) response.set(http::field::access_control_allow_origin, origin->value());
}

}  // namespace veltrin::service
