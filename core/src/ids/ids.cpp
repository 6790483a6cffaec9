/*
 * Builds identifiers as the prefix, an underscore, ten kCrockford characters of the clock and
 * sixteen random ones, and offers this to the boundary as method "id".
 */
#include "veltrin/ids.hpp"

#include <array>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"

namespace veltrin {

std::string makeId(std::string_view prefix, std::int64_t nowMs, const Host& host) {
  std::string out(prefix);
  out.push_back('_');
  char time[10];
  // Clock times before 0 are clamped to 0; ten base-32 digits hold 50 bits, most significant
  // first.
  std::uint64_t t = nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs);
  for (int i = 9; i >= 0; --i) {
    time[i] = kCrockford[t % 32];
    t /= 32;
  }
  out.append(time, 10);
  std::array<std::uint8_t, 16> random{};
  host.randomBytes(random);
  // Each random byte keeps only its low five bits (b % 32).
  for (std::uint8_t b : random) out.push_back(kCrockford[b % 32]);
  return out;
}

namespace {

MethodResult idMethod(Core& core, const json::Value& arg) {
  auto prefix = args::string(arg, "prefix");
  if (!prefix) return std::unexpected(prefix.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  return json::Value(makeId(*prefix, *now, core.host));
}

constexpr Method kMethods[] = {{"id", idMethod}};

}  // namespace

std::span<const Method> idMethods() { return kMethods; }

}  // namespace veltrin
