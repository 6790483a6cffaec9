// An item's `version` grows by exactly one with every change.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace veltrin::domain {

// `version + 1`, or a refusal when the version can grow no further.
std::expected<std::int64_t, std::string> nextVersion(std::int64_t version);

}  // namespace veltrin::domain
