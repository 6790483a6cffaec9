#pragma once
// The `veltrin:` addresses among a launch's arguments. Only these travel to
// the page; every other argument is ignored.
#include <span>
#include <string>
#include <vector>

namespace veltrin::shell {

std::vector<std::string> deepLinkAddresses(std::span<const std::string> arguments);

}  // namespace veltrin::shell
