// The instants a date can hold: 100,000,000 days either side of the epoch, as
// in the page's Date. Wider values are refused wherever they come in, and
// formatInstant writes a year outside 0000–9999 with a sign and six digits
// ("+010000-01-01T00:00:00.000Z"), the form parseInstant reads back.
#pragma once

#include <cstdint>
#include <string>

namespace veltrin {

inline constexpr std::int64_t kInstantLimitMs = 8'640'000'000'000'000;
inline bool instantInRange(std::int64_t ms) { return ms >= -kInstantLimitMs && ms <= kInstantLimitMs; }
// The sentence for an instant outside that range.
std::string instantOutOfRange();

}  // namespace veltrin
