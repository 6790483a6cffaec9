#pragma once
// The update tests' settings for the test executables: the build's settings,
// replaced from the JSON file VELTRIN_TEST_UPDATER names when it is set:
// {"endpoint", "publicKey", "caFile", "resolve": [..], "interruptInstall"}.
#include "updater.hpp"

#include <expected>
#include <string>

namespace veltrin::shell {

std::expected<UpdaterConfig, std::string> testUpdaterSettings(UpdaterConfig built);

}  // namespace veltrin::shell
