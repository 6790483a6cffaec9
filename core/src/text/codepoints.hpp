// UTF-8 ⇄ code points for the text rules of the core (addresses, routing
// features). Malformed bytes decode to U+FFFD, one per bad byte, the way a
// web view turns broken text into a string, so both builds see the same text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::text {

// Decodes the code point at `pos` and advances `pos` past it.
char32_t nextCodePoint(std::string_view s, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);
// Code units of the text in UTF-16 (what a JavaScript string's length counts).
std::size_t utf16Length(std::string_view s);

}  // namespace veltrin::text
