// The fixed word lists routing reads: concepts with their aliases, stop words
// and negation words, all already in normalised form (lower-case ASCII).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace veltrin::routing {

struct Concept {
  std::string_view tag;  // "@hiring"
  // Longest first, each padded with one space at both ends (" new employee "),
  // ready to be looked up in a padded clean text.
  std::span<const std::string> paddedAliases;
};

std::span<const Concept> concepts();
// Whether `words` (single-space separated) is an alias of some concept, and
// the most words any alias has: a text can only contain an alias as a run of
// at most that many of its words.
bool isAlias(std::string_view words);
std::size_t longestAliasWords();
bool isStopWord(std::string_view word);
bool isNegationWord(std::string_view word);

}  // namespace veltrin::routing
