// Text measures the rules share with the page and the service, which count and
// trim the way script strings do: lengths in UTF-16 code units, and trimming
// the Unicode white space and line terminators that String.prototype.trim
// removes. Both sides must agree on "too long" and "blank" to the character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrin::domain {

// Length as a script string counts it (astral characters count twice).
std::size_t scriptLength(std::string_view utf8);

// Removes leading and trailing white space as String.prototype.trim does.
std::string_view trimScript(std::string_view utf8);

inline bool isBlank(std::string_view utf8) { return trimScript(utf8).empty(); }

}  // namespace veltrin::domain
