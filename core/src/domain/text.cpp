/*
 * Measures and trims UTF-8 text as script strings would. Length counts UTF-16 code units, and
 * trimming strips leading and trailing code points that text::isWhiteSpace accepts.
 */
#include "veltrin/domain/text.hpp"

#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"

namespace veltrin::domain {

std::size_t scriptLength(std::string_view utf8) { return text::utf16Length(utf8); }

// String.prototype.trim removes exactly what a script's \s matches.
std::string_view trimScript(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t next = begin;
    if (!text::isWhiteSpace(text::nextCodePoint(utf8, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  // end moves past each non-white code point, so an all-white string yields an empty view.
  for (std::size_t pos = begin; pos < utf8.size();)
    if (!text::isWhiteSpace(text::nextCodePoint(utf8, pos))) end = pos;
  return utf8.substr(begin, end - begin);
}

}  // namespace veltrin::domain
