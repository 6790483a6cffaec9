/*
 * Classifies code points for the text rules: ASCII letters and digits are tested directly, and
 * anything else is found by binary search in the shared range tables. Those tables must therefore
 * be sorted by `first` and must not overlap.
 */
#include <algorithm>
#include <span>

#include "text/unicode_classes.hpp"

namespace veltrin::text {

namespace {

bool inRanges(std::span<const CodePointRange> ranges, char32_t c) {
  auto it = std::ranges::upper_bound(ranges, c, {}, &CodePointRange::first);
  return it != ranges.begin() && c <= std::prev(it)->last;
}

}  // namespace

bool isLetter(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return inRanges({kLetterRanges, kLetterRangeCount}, c);
}

bool isNumber(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return inRanges({kNumberRanges, kNumberRangeCount}, c);
}

bool isLetterOrNumber(char32_t c) { return isLetter(c) || isNumber(c); }

// Nothing below U+0300 counts as a mark here, so the table is searched only from there on.
bool isMark(char32_t c) { return c >= 0x300 && inRanges({kMarkRanges, kMarkRangeCount}, c); }

bool isWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace veltrin::text
