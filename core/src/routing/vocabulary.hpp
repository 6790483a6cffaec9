// The fixed word lists routing reads: concepts with their aliases, stop words
// and negation words, all already in normalised form (lower-case ASCII).
#pragma once

#include <span>
#include <string_view>

namespace veltrin::routing {

struct Concept {
  std::string_view tag;  // "@hiring"
  std::span<const std::string_view> aliases;  // longest first
};

std::span<const Concept> concepts();
bool isStopWord(std::string_view word);
bool isNegationWord(std::string_view word);

}  // namespace veltrin::routing
