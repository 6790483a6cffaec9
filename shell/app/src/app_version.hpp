#pragma once
// The version this executable reports and compares updates against. Compiled
// in its own file, so that a build of another version relinks, nothing more.
#include <string_view>

namespace veltrin::shell {

std::string_view appVersion();

}  // namespace veltrin::shell
