/*
 * Derives an avatar's initials and hue from a person's name and id. The initials are the first
 * code point of at most two whitespace-separated words of the trimmed name, each upper-cased
 * through the sorted upper-case table. A name with no such words gives "?". The hue is a
 * multiply-by-31 rolling hash over UTF-16 code units, reduced modulo AVATAR_HUES.
 */
#include "veltrin/frame/avatar.hpp"

#include <algorithm>

#include "domain/upper_case_table.hpp"
#include "text/codepoints.hpp"
#include "veltrin/domain/text.hpp"

namespace veltrin::frame {

namespace {

bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

void appendUpper(std::string& out, char32_t c) {
  const domain::UpperCaseRow* rows = domain::kUpperCaseRows;
  const domain::UpperCaseRow* end = rows + domain::kUpperCaseRowCount;
  // The binary search needs kUpperCaseRows sorted by code point. A code point missing from the
  // table is appended unchanged as UTF-8.
  auto it = std::lower_bound(rows, end, c, [](const domain::UpperCaseRow& row, char32_t v) { return row.codePoint < v; });
  if (it != end && it->codePoint == c) out.append(it->upper);
  else text::appendUtf8(out, c);
}

}  // namespace

std::string avatarInitials(std::string_view name) {
  std::u32string text = text::decodeUtf8(domain::trimScript(name));
  std::string out;
  int words = 0;
  bool inWord = false;
  for (char32_t c : text) {
    if (isSpace(c)) {
      inWord = false;
      continue;
    }
    // Only a word's first code point counts, and only for the first two words: "anna maria lind"
    // gives "AM".
    if (!inWord && words < 2) {
      appendUpper(out, c);
      ++words;
    }
    inWord = true;
  }
  return out.empty() ? "?" : out;
}

std::uint32_t avatarHue(std::string_view personId) {
  std::uint32_t h = 0;
  std::u32string text = text::decodeUtf8(personId);
  for (char32_t c : text) {
    // Hash UTF-16 code units, as the page's string does.
    if (c >= 0x10000) {
      // A code point above U+FFFF is hashed as its surrogate pair. For example, U+1F600 gives v =
      // 0xF600, then 0xD83D and 0xDE00. Unsigned overflow simply wraps.
      char32_t v = c - 0x10000;
      h = h * 31 + static_cast<std::uint32_t>(0xD800 + (v >> 10));
      h = h * 31 + static_cast<std::uint32_t>(0xDC00 + (v & 0x3FF));
    } else {
      h = h * 31 + static_cast<std::uint32_t>(c);
    }
  }
  return h % AVATAR_HUES;
}

}  // namespace veltrin::frame
