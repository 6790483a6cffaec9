#include "veltrin/domain/text.hpp"

#include "text/codepoints.hpp"

namespace veltrin::domain {

namespace {

// What String.prototype.trim removes: white space and line terminators.
bool isScriptSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::size_t scriptLength(std::string_view utf8) { return text::utf16Length(utf8); }

std::string_view trimScript(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t next = begin;
    if (!isScriptSpace(text::nextCodePoint(utf8, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < utf8.size();)
    if (!isScriptSpace(text::nextCodePoint(utf8, pos))) end = pos;
  return utf8.substr(begin, end - begin);
}

}  // namespace veltrin::domain
