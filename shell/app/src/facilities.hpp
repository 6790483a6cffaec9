#pragma once
// The facility operations the page may call once the capability list let
// them through: window, app, notifications, process, deep links, opener, paths.
#include "shell_app.hpp"

#include <veltrin/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace veltrin::shell {

std::expected<json::Value, std::string> runFacility(ShellApp& app, PageWindow& caller, std::string_view operation,
                                                    const json::Object& args);

}  // namespace veltrin::shell
