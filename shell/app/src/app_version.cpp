/*
 * Returns the version string compiled in through VELTRIN_APP_VERSION.
 */
#include "app_version.hpp"

namespace veltrin::shell {

std::string_view appVersion() {
  return VELTRIN_APP_VERSION;
}

}  // namespace veltrin::shell
