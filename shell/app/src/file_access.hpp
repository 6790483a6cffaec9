#pragma once
// The page's file facility (`fs:*`), limited to the folders of file_scope.hpp.
// Binary contents travel as base64 text.
#include <veltrin/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace veltrin::shell {

std::expected<json::Value, std::string> runFileOperation(std::string_view op, const json::Object& args);

}  // namespace veltrin::shell
