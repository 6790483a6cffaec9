// Reading a boundary call's argument object, with one plain sentence for
// every way it can be wrong.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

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

// Several readings at once: all their values, or the first error in argument
// order. Lets a method read its arguments in one step:
//   auto in = args::all(args::instant(arg, "t"), args::string(arg, "tz"));
//   if (!in) return std::unexpected(in.error());
//   auto& [t, tz] = *in;
template <class... T>
Got<std::tuple<T...>> all(Got<T>... readings) {
  std::string error;
  const bool ok = ((readings ? true : (error = readings.error(), false)) && ...);
  if (!ok) return std::unexpected(std::move(error));
  return std::tuple<T...>(std::move(*readings)...);
}

}  // namespace veltrin::args
