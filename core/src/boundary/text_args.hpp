// Reading a text argument with its length cap, refused before any work is
// done on it: a rule that is linear in its text is still only as fast as the
// longest text it is handed.
#pragma once

#include <string>
#include <string_view>

#include "text/codepoints.hpp"
#include "veltrin/args.hpp"
#include "veltrin/domain/records.hpp"

namespace veltrin::args {

// A string of at most `maxChars` characters, counted as the page counts them
// (UTF-16 code units).
inline Got<std::string> text(const json::Value& arg, std::string_view key,
                             std::size_t maxChars = domain::BODY_MAX) {
  auto value = string(arg, key);
  if (!value) return value;
  // Every character takes at most two units and at least one byte.
  if (value->size() > maxChars && text::utf16Length(*value) > maxChars)
    return std::unexpected("Argument `" + std::string(key) + "` is longer than " + std::to_string(maxChars) +
                           " characters.");
  return value;
}

inline Got<std::optional<std::string>> optionalText(const json::Value& arg, std::string_view key,
                                                    std::size_t maxChars = domain::BODY_MAX) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return std::optional<std::string>();
  auto value = text(arg, key, maxChars);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::string>(std::move(*value));
}

}  // namespace veltrin::args
