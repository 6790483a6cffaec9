// Client-made identifiers: a kind prefix, an underscore, then 26 characters of
// Crockford's base 32: 10 of millisecond time (most significant first) and 16
// from a cryptographic random source. They sort by creation time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"

namespace veltrin {

inline constexpr std::string_view kCrockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string makeId(std::string_view prefix, std::int64_t nowMs, const Host& host);

}  // namespace veltrin
