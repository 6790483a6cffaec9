/*
 * Builds every JSON answer through one helper that sets the JSON content type, no-store caching,
 * keep-alive and a sized body. The public builders differ only in where the HTTP version and
 * keep-alive come from. HEAD trimming runs on a finished response, so it keeps the finished body's
 * length.
 */
#include "responses.hpp"

#include <string>

namespace veltrin::service {

namespace {

Response withJson(http::status status, unsigned version, bool keepAlive, const json::Value& body) {
  Response response{status, version};
  response.set(http::field::content_type, "application/json");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(keepAlive);
  response.body() = json::dump(body);
  response.prepare_payload();
  return response;
}

}  // namespace

Response jsonResponse(const Request& request, http::status status, const json::Value& body) {
  return withJson(status, request.version(), request.keep_alive(), body);
}

Response errorResponse(const Request& request, http::status status, std::string_view sentence) {
  return jsonResponse(request, status, json::Object{{"error", std::string(sentence)}});
}

Response unreadableRequestResponse(http::status status, std::string_view sentence) {
  // With no readable request to copy from, version 11 stands for HTTP/1.1 and keep-alive is off.
  return withJson(status, 11, false, json::Object{{"error", std::string(sentence)}});
}

void dropBodyForHead(const Request& request, Response& response) {
  if (request.method() != http::verb::head) return;
  std::size_t length = response.body().size();
  response.body().clear();
  // The length is taken before clearing, so a 120-byte GET body leaves Content-Length: 120 with
  // nothing sent.
  response.set(http::field::content_length, std::to_string(length));
}

}  // namespace veltrin::service
