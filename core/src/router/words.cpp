/*
 * Turns free text into the Word records the router matches on. wordsOf splits the text into runs
 * of letters, digits and combining marks, then lowercases each run and drops short words, stop
 * words and repeats. It then folds diacritics, stems the word and puts back the word's own letters
 * where the stemmer lost them. foldWord gives the accent-free form, and ngramsOf gives the
 * four-character grams the vocabulary indexes.
 */
#include "veltrin/router/words.hpp"

#include <algorithm>

#include "text/codepoints.hpp"
#include "veltrin/routing/features.hpp"
#include "text/unicode_classes.hpp"

namespace veltrin::router {

// The generated stop lists (from the Snowball stop lists in Debian).
struct StopList {
  std::string_view language;
  // isStopWord binary-searches this list, so the order must hold.
  std::vector<std::string_view> words;  // sorted byte-wise
};
const std::vector<StopList>& stopLists();

namespace {

bool isAscii(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lowerWord(std::string_view word, const Host& host) {
  // Non-ASCII words are NFC-normalised by the host before lowering; ASCII is lowered here.
  if (!isAscii(word)) return host.lower(host.normalize("NFC", word));
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isAsciiCapitals(std::string_view word) {
  return std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool isNumberOnly(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();)
    if (!text::isNumber(text::nextCodePoint(word, pos))) return false;
  return true;
}

}  // namespace

std::string foldWord(std::string_view lowerWord, const Host& host) {
  // ASCII has no marks to strip, so it is returned as it is.
  if (isAscii(lowerWord)) return std::string(lowerWord);
  // NFKD splits base letters from combining marks, which the loop drops: "é" becomes "e".
  std::string decomposed = host.normalize("NFKD", lowerWord);
  std::string out;
  out.reserve(decomposed.size());
  for (std::size_t pos = 0; pos < decomposed.size();) {
    char32_t c = text::nextCodePoint(decomposed, pos);
    if (!text::isMark(c)) text::appendUtf8(out, c);
  }
  // Letters that do not decompose: ß, ł, ø, æ.
  std::string mapped;
  for (std::size_t pos = 0; pos < out.size();) {
    char32_t c = text::nextCodePoint(out, pos);
    switch (c) {
      case U'ß': mapped += "ss"; break;
      case U'ł': mapped += 'l'; break;
      case U'ø': mapped += 'o'; break;
      case U'æ': mapped += "ae"; break;
      default: text::appendUtf8(mapped, c);
    }
  }
  return mapped;
}

std::vector<std::string> ngramsOf(std::string_view folded) {
  // The ^ and $ make edge grams differ from inner ones: "kuche" gives "^kuc", "kuch", "uche",
  // "che$".
  std::u32string padded = U"^" + text::decodeUtf8(folded) + U"$";
  std::vector<std::string> out;
  // Only an empty or one-letter word pads to fewer than four code points; it becomes one gram,
  // such as "^a$".
  if (padded.size() < 4) {
    out.push_back(text::encodeUtf8(padded));
    return out;
  }
  for (std::size_t i = 0; i + 4 <= padded.size(); ++i) {
    std::string gram = text::encodeUtf8(std::u32string_view(padded).substr(i, 4));
    // Repeated grams are kept once, in order of first appearance.
    if (std::ranges::find(out, gram) == out.end()) out.push_back(std::move(gram));
  }
  return out;
}

bool isStopWord(std::string_view language, std::string_view lowerWord) {
  // A language with no list has no stop words.
  for (const StopList& list : stopLists())
    if (list.language == language) return std::ranges::binary_search(list.words, lowerWord);
  return false;
}

std::vector<Word> wordsOf(std::string_view input, std::string_view language, const Stemmer* stemmer,
                          const Host& host) {
  const std::string text = routing::removeSpans(routing::removeSpans(input, '{', '}'), '[', ']');
  std::vector<Word> words;
  auto take = [&](std::string_view raw) {
    // Words made only of digits carry no subject and are skipped.
    if (raw.empty() || isNumberOnly(raw)) return;
    // Words under three UTF-16 units are dropped, except two ASCII capitals such as "HR" or "IT".
    if (text::utf16Length(raw) < 3 && !(raw.size() == 2 && isAsciiCapitals(raw))) return;
    Word word;
    word.written = lowerWord(raw, host);
    // An all-capital word skips the stop list, so "IT" survives where "it" would not.
    if (!isAsciiCapitals(raw) && isStopWord(language, word.written)) return;
    // A repeated word is kept once, at its first place.
    if (std::ranges::any_of(words, [&](const Word& w) { return w.written == word.written; })) return;
    word.folded = foldWord(word.written, host);
    word.stem = stemmer ? stemmer->stem(word.written) : word.written;
    word.foldedStem = word.stem == word.written ? word.folded : foldWord(word.stem, host);
    // Some stemmers drop diacritics ("Küche" and "Kuchen" both stem to
    // "kuch"); where the stem is the start of the word, keep the word's own
    // letters so a kitchen never becomes a cake.
    const std::u32string written = text::decodeUtf8(word.written);
    // Lengths are counted in code points, so "küche" is five long, not six bytes.
    const std::size_t stemLength = text::decodeUtf8(word.stem).size();
    if (stemLength <= written.size()) {
      std::string prefix = text::encodeUtf8(std::u32string_view(written).substr(0, stemLength));
      // Example: "küche" stemmed to "kuch" gives prefix "küch", which folds to "kuch", so the stem
      // becomes "küch".
      if (prefix != word.stem && foldWord(prefix, host) == word.foldedStem) word.stem = std::move(prefix);
    }
    words.push_back(std::move(word));
  };
  // A word runs over letters, digits and the marks that combine with them.
  std::size_t start = std::string::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t at = pos;
    char32_t c = text::nextCodePoint(text, pos);
    // A mark only continues a word; it cannot start one.
    bool part = text::isLetterOrNumber(c) || (start != std::string::npos && text::isMark(c));
    if (part && start == std::string::npos) start = at;
    if (!part && start != std::string::npos) {
      take(std::string_view(text).substr(start, at - start));
      start = std::string::npos;
    }
  }
  // A word that runs to the end of the text is taken here.
  if (start != std::string::npos) take(std::string_view(text).substr(start));
  return words;
}

}  // namespace veltrin::router
