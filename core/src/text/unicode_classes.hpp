// Which code points are letters, numbers and combining marks, and which are
// white space, from one table shared by both builds (see unicode_classes.cpp).
#pragma once

#include <cstddef>

namespace veltrin::text {

struct CodePointRange {
  char32_t first, last;
};

extern const CodePointRange kLetterRanges[];
extern const std::size_t kLetterRangeCount;
extern const CodePointRange kNumberRanges[];
extern const std::size_t kNumberRangeCount;
extern const CodePointRange kMarkRanges[];
extern const std::size_t kMarkRangeCount;
extern const char kUnicodeVersion[];

bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isLetterOrNumber(char32_t c);
bool isMark(char32_t c);
// White space as a JavaScript regular expression's \s sees it.
bool isWhiteSpace(char32_t c);

}  // namespace veltrin::text
