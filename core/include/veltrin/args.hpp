// Reading a boundary call's argument object, with one plain sentence for
// every way it can be wrong.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/json.hpp"

namespace veltrin::args {

template <class T>
using Got = std::expected<T, std::string>;

Got<const json::Object*> object(const json::Value& arg);
Got<std::string> string(const json::Value& arg, std::string_view key);
Got<std::int64_t> integer(const json::Value& arg, std::string_view key);
Got<double> number(const json::Value& arg, std::string_view key);
Got<bool> boolean(const json::Value& arg, std::string_view key);
Got<const json::Array*> array(const json::Value& arg, std::string_view key);
// Present and not null: the value; absent or null: nullopt; wrong kind: error.
Got<std::optional<std::string>> optionalString(const json::Value& arg, std::string_view key);
Got<std::optional<std::int64_t>> optionalInteger(const json::Value& arg, std::string_view key);

}  // namespace veltrin::args
