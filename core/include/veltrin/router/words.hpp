// The words a text is compared by: each word lower-cased and stemmed in the
// company's language, and the same without diacritics for the character
// n-grams that catch compounds and misspellings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/router/stemmer.hpp"

namespace veltrin::router {

struct Word {
  std::string written;     // lower-case, as in the text
  std::string stem;        // the stemmer's stem of `written` (diacritics kept: "küche" is not "kuche")
  std::string foldedStem;  // `stem` without diacritics, for n-grams
  std::string folded;      // `written` without diacritics, for n-grams and compounds
};

// The words of a text, each once, in text order. Spans in braces or brackets
// (placeholders, link texts), numbers, the language's stop words ("the",
// "und") and words of one or two letters are left out, except short words
// written in capitals ("IT", "HR").
std::vector<Word> wordsOf(std::string_view text, std::string_view language, const Stemmer* stemmer,
                          const Host& host);

// Whether a lower-case word is one of the language's stop words (the Snowball
// stop lists; none for a language without one).
bool isStopWord(std::string_view language, std::string_view lowerWord);

// Lower-case letters without diacritics ("Küche" → "kuche").
std::string foldWord(std::string_view lowerWord, const Host& host);

// The character 4-grams of a word padded with one boundary mark each side
// ("^rechnung$" → "^rec", "rech", …, "ung$"), each once.
std::vector<std::string> ngramsOf(std::string_view folded);

}  // namespace veltrin::router
