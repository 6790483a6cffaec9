/*
 * Decodes UTF-8 one code point at a time, encodes code points back to UTF-8, and counts a text's
 * length in UTF-16 units. Each malformed byte becomes U+FFFD, and decoding moves on by that one
 * byte.
 */
#include "text/codepoints.hpp"

namespace veltrin::text {

// Needs pos < s.size(). Example: E2 82 AC takes two continuation bytes, building 0x2, then 0x82,
// then 0x20AC, and pos moves by three.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // Continuation bytes, C0, C1 and F5 and above cannot start a sequence here and fall to the error
  // branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) need = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) need = 3, cp = b0 & 0x07, min = 0x10000;
  else {
    ++pos;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (pos + k >= s.size() || (byte(pos + k) & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(pos + k) & 0x3F);
  }
  // These bounds reject overlong forms, values past 0x10FFFF and surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += need + 1;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  // A text never has more code points than bytes, so this reserve is enough.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) out.push_back(nextCodePoint(s, pos));
  return out;
}

std::string encodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) appendUtf8(out, cp);
  return out;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  // Code points from 0x10000 up take a surrogate pair, so "a" followed by U+1F600 counts 3.
  for (std::size_t pos = 0; pos < s.size();) n += nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

}  // namespace veltrin::text
