// Website links at the core boundary.
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/links/links.hpp"

namespace veltrin {

namespace {

// Absent values become a default-constructed json::Value, so callers receive an empty result
// instead of an error when no address applies.
json::Value optionalString(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(); }

MethodResult trimWebsiteMethod(Core&, const json::Value& arg) {
  auto value = args::string(arg, "value");
  // A missing or mistyped "value" argument passes the args error back unchanged instead of
  // trimming an empty string.
  if (!value) return std::unexpected(value.error());
  return json::Value(links::trimWebsite(*value));
}

MethodResult websiteHrefMethod(Core& core, const json::Value& arg) {
  auto value = args::string(arg, "value");
  if (!value) return std::unexpected(value.error());
  // The core's host supplies the URL parsing; an address with a non-web scheme or with credentials
  // comes back empty.
  return optionalString(links::websiteHref(*value, core.host));
}

MethodResult findWebsiteLinksMethod(Core& core, const json::Value& arg) {
  auto body = args::string(arg, "body");
  if (!body) return std::unexpected(body.error());
  json::Array out;
  // Links keep scan order; each start is cast to a 64-bit integer for JSON, and a link with no
  // href carries the empty value.
  for (const auto& link : links::findWebsiteLinks(*body, core.host))
    out.emplace_back(json::Object{{"start", static_cast<std::int64_t>(link.start)},
                                  {"text", link.text},
                                  {"href", optionalString(link.href)}});
  return json::Value(std::move(out));
}

MethodResult firstWebsiteHrefMethod(Core& core, const json::Value& arg) {
  auto body = args::string(arg, "body");
  if (!body) return std::unexpected(body.error());
  return optionalString(links::firstWebsiteHref(*body, core.host));
}

// The table handed out by linksMethods as a span over static storage.
constexpr Method kMethods[] = {
    {"findWebsiteLinks", findWebsiteLinksMethod},
    {"firstWebsiteHref", firstWebsiteHrefMethod},
    {"trimWebsite", trimWebsiteMethod},
    {"websiteHref", websiteHrefMethod},
};

}  // namespace

std::span<const Method> linksMethods() { return kMethods; }

}  // namespace veltrin
