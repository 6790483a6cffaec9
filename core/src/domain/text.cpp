#include "veltrin/domain/text.hpp"

#include <cstdint>

namespace veltrin::domain {

namespace {

// Decodes the code point starting at `i` and its byte length. Invalid bytes
// read as one replacement character each, as a decoder would show them.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
  if (need == 0 || i + need >= s.size()) return {0xFFFD, 1};
  char32_t cp = b0 & (0x3F >> need);
  for (std::size_t k = 1; k <= need; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  return {cp, need + 1};
}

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

std::size_t scriptLength(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto [cp, len] = decodeAt(utf8, i);
    units += cp > 0xFFFF ? 2 : 1;
    i += len;
  }
  return units;
}

std::string_view trimScript(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    auto [cp, len] = decodeAt(utf8, begin);
    if (!isScriptSpace(cp)) break;
    begin += len;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < utf8.size();) {
    auto [cp, len] = decodeAt(utf8, i);
    i += len;
    if (!isScriptSpace(cp)) end = i;
  }
  return utf8.substr(begin, end - begin);
}

}  // namespace veltrin::domain
