/*
 * Dispatches each request in a fixed order: CORS preflights first, then route picks among unknown
 * methods, OPTIONS, /health, the optional API and finally static assets. Every answer other than a
 * preflight's gets CORS headers and, for HEAD, loses its body. An asset lookup comes back as
 * found, malformed, escaping the root or missing, and a missing path without a file extension
 * falls back to index.html.
 */
#include "router.hpp"

#include "responses.hpp"
#include "schema.hpp"
#include "static_files.hpp"

namespace veltrin::service {

namespace {

constexpr std::string_view readOnlyMethods = "GET, HEAD, OPTIONS";

bool isRead(const Request& request) {
  return request.method() == http::verb::get || request.method() == http::verb::head;
}

std::string_view pathOf(const Request& request) {
  std::string_view target = request.target();
  // find_first_of gives npos when neither character appears, and substr(0, npos) keeps the whole
  // target, so "/health?x=1" gives "/health".
  return target.substr(0, target.find_first_of("?#"));
}

Response methodNotAllowed(const Request& request) {
  Response response = errorResponse(request, http::status::method_not_allowed, "This address only answers GET.");
  response.set(http::field::allow, readOnlyMethods);
  return response;
}

}  // namespace

Response Router::handle(const Request& request) {
  // A preflight's answer carries its own grants, or none when refused.
  if (CorsPolicy::isPreflight(request)) return cors_.answerPreflight(request);
  Response response = route(request);
  cors_.decorate(request, response);
  // Runs last, so the length it keeps is that of the finished body.
  dropBodyForHead(request, response);
  return response;
}

Response Router::route(const Request& request) {
  // Checked before OPTIONS and paths, so an unrecognised verb gets 501 at any address.
  if (request.method() == http::verb::unknown) {
    return errorResponse(request, http::status::not_implemented, "This request method is not supported.");
  }
  if (request.method() == http::verb::options) {
    Response response{http::status::no_content, request.version()};
    response.keep_alive(request.keep_alive());
    response.set(http::field::allow, readOnlyMethods);
    return response;
  }
  // /health is matched before the API, so the API never answers it; any method but GET or HEAD
  // gets 405 with an Allow header.
  if (pathOf(request) == "/health") return isRead(request) ? health(request) : methodNotAllowed(request);
  if (api_) {
    // An empty answer means the API does not own the path, which then falls through to the page.
    if (auto answer = api_->handle(request)) return std::move(*answer);
  }
  return isRead(request) ? page(request) : methodNotAllowed(request);
}

Response Router::health(const Request& request) {
  auto version = schemaVersion(db_);
  // A failed read is answered as 503; a fresh file reads as version 0 and still reports ok.
  if (!version) return errorResponse(request, http::status::service_unavailable, "The database cannot be read.");
  return jsonResponse(request, http::status::ok, json::Object{{"status", "ok"}, {"schemaVersion", *version}});
}

Response Router::page(const Request& request) {
  AssetLookup lookup = findAsset(assetsRoot_, request.target());
  switch (lookup.status) {
    case AssetStatus::found:
      return fileResponse(request, lookup.file);
    case AssetStatus::badPath:
      return errorResponse(request, http::status::bad_request, "This address is not a valid path.");
    case AssetStatus::escapes:
      return errorResponse(request, http::status::forbidden, "This file may not be served.");
    case AssetStatus::missing:
      break;
  }
  // Page routes (paths without a file extension) all load the one page,
  // which then reads its own address; missing files stay missing.
  if (!lookup.looksLikeFile) {
    AssetLookup index = findAsset(assetsRoot_, "/index.html");
    if (index.status == AssetStatus::found) return fileResponse(request, index.file);
  }
  return errorResponse(request, http::status::not_found, "Nothing is here.");
}

Response Router::fileResponse(const Request& request, const std::filesystem::path& file) {
  auto content = readAssetFile(file);
  // A file that was found but cannot be read now is answered as missing.
  if (!content) return errorResponse(request, http::status::not_found, "Nothing is here.");
  Response response{http::status::ok, request.version()};
  response.keep_alive(request.keep_alive());
  response.set(http::field::content_type, contentTypeFor(file));
  // The built page changes with every build; the browser revalidates.
  response.set(http::field::cache_control, "no-cache");
  // Makes browsers use the Content-Type from contentTypeFor instead of guessing from the bytes.
  response.set("X-Content-Type-Options", "nosniff");
  response.body() = std::move(*content);
  response.prepare_payload();
  return response;
}

}  // namespace veltrin::service
