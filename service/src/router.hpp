// Turns one parsed request into one response: cross-origin preflights, the
// health check, the API, and the built page with its single-page fallback.
#pragma once

#include <filesystem>

#include "api.hpp"
#include "cors.hpp"
#include "database.hpp"
#include "http_types.hpp"

namespace veltrin::service {

class Router {
public:
  // `assetsRoot` must be canonical (canonicalAssetsRoot).
  // `api` answers the API paths; without it only the page and /health exist.
  Router(Database& db, std::filesystem::path assetsRoot, CorsPolicy cors, Api* api = nullptr)
      : db_(db), assetsRoot_(std::move(assetsRoot)), cors_(std::move(cors)), api_(api) {}

  Response handle(const Request& request);

private:
  Response route(const Request& request);
  Response health(const Request& request);
  Response page(const Request& request);
  Response fileResponse(const Request& request, const std::filesystem::path& file);

  Database& db_;
  std::filesystem::path assetsRoot_;
  CorsPolicy cors_;
  Api* api_;
};

}  // namespace veltrin::service
