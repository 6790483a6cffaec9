// The text features routing compares: a request, a subject's name or alias,
// or an earlier request, reduced to concept tags and meaningful words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"

namespace veltrin::routing {

struct Features {
  // Braced and bracketed spans removed, NFKD, combining marks removed,
  // lower-case, runs of anything but letters and digits as one space.
  std::string clean;
  // Concept tags ("@billing") first, in concept table order, then the words
  // in text order; each once.
  std::vector<std::string> tokens;
  // The clean text holds a negation word (not, inte, sin, …).
  bool negated = false;
};

Features features(std::string_view text, const Host& host);

/// Replaces each span from `open` to the nearest `close` with a space.
std::string removeSpans(std::string_view text, char open, char close);

// The clean text alone (steps 1 and 2 of the features).
std::string cleanText(std::string_view text, const Host& host);

// A concept tag can never equal a word: words hold only letters and digits.
inline bool isConceptTag(std::string_view token) { return !token.empty() && token.front() == '@'; }

// Equal, or both at least five characters long, neither a concept tag, and
// one insertion, deletion or substitution apart ("marketting" ~ "marketing").
bool tokensClose(std::string_view a, std::string_view b);

// The tokens of `a` that are in `b` or close to a token of `b`, in the order
// of `a`. Each token of `b` is matched at most once (the largest such
// matching), so two misspellings of one word count once, and the overlap is
// never longer than either set.
std::vector<std::string> overlap(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Size of the union of two token sets, at least 1 (so ratios never divide by 0).
std::size_t unionSize(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace veltrin::routing
