// `timeProbe`: what the host says about one zone at one instant. It lets the
// differential test compare the page's Intl with ICU before any rule uses them.
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

namespace {

MethodResult timeProbe(Core& core, const json::Value& arg) {
  auto zone = args::string(arg, "zone");
  if (!zone) return std::unexpected(zone.error());
  auto at = args::string(arg, "at");
  if (!at) return std::unexpected(at.error());
  auto instant = parseInstant(*at);
  if (!instant) return std::unexpected(instant.error());
  auto offset = zoneOffsetMs(*instant, Zone{core.host, *zone});
  if (!offset) return std::unexpected(offset.error());
  auto date = core.host.localDate(*zone, *instant);
  if (!date) return std::unexpected(date.error());
  return json::Value(json::Object{
      {"zone", *zone},
      {"at", formatInstant(*instant)},
      {"offsetMs", *offset},
      {"localDate", *date},
  });
}

constexpr Method kMethods[] = {{"timeProbe", timeProbe}};

}  // namespace

std::span<const Method> timeProbeMethods() { return kMethods; }

}  // namespace veltrin
