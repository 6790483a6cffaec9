#include "veltrin/routing/features.hpp"

#include <algorithm>
#include <functional>

#include "routing/vocabulary.hpp"
#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"

namespace veltrin::routing {

namespace {

// Replaces each span from an opening mark to the nearest closing mark (across
// lines) with a space: "{name}" placeholders and "[link text]" carry no meaning.
std::string removeSpans(std::string_view text, char open, char close) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = text.find(open, pos);
    std::size_t end = start == std::string_view::npos ? start : text.find(close, start + 1);
    if (end == std::string_view::npos) break;
    out.append(text.substr(pos, start - pos)).push_back(' ');
    pos = end + 1;
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

// Every non-overlapping occurrence of `needle`, left to right, becomes one space.
void cutAll(std::string& haystack, std::string_view needle) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t at = haystack.find(needle, pos);
    if (at == std::string::npos) break;
    out.append(haystack, pos, at - pos).push_back(' ');
    pos = at + needle.size();
  }
  if (pos == 0) return;
  out.append(haystack, pos);
  haystack = std::move(out);
}

std::string padded(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(' ');
  out.append(s).push_back(' ');
  return out;
}

void addOnce(std::vector<std::string>& tokens, std::string token) {
  if (std::ranges::find(tokens, token) == tokens.end()) tokens.push_back(std::move(token));
}

bool isAscii(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string cleanText(std::string_view text, const Host& host) {
  std::string unbraced = removeSpans(removeSpans(text, '{', '}'), '[', ']');
  std::string lowered;
  if (isAscii(unbraced)) {
    // Plain ASCII has nothing to decompose and no marks; lower-casing it is
    // the same everywhere, so the host need not be asked.
    lowered = std::move(unbraced);
    for (char& c : lowered)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  } else {
    std::string decomposed = host.normalize("NFKD", unbraced);
    std::string unmarked;
    unmarked.reserve(decomposed.size());
    for (std::size_t pos = 0; pos < decomposed.size();) {
      char32_t c = text::nextCodePoint(decomposed, pos);
      if (!text::isMark(c)) text::appendUtf8(unmarked, c);
    }
    lowered = host.lower(unmarked);
  }
  std::string clean;
  clean.reserve(lowered.size());
  bool gap = false;
  for (std::size_t pos = 0; pos < lowered.size();) {
    std::size_t start = pos;
    char32_t c = text::nextCodePoint(lowered, pos);
    if (text::isLetterOrNumber(c)) {
      if (gap && !clean.empty()) clean.push_back(' ');
      gap = false;
      clean.append(lowered, start, pos - start);
    } else {
      gap = true;
    }
  }
  return clean;
}

Features features(std::string_view text, const Host& host) {
  Features out;
  out.clean = cleanText(text, host);
  const std::string paddedClean = padded(out.clean);

  // Which aliases occur at all: runs of up to longestAliasWords() words of the
  // clean text, looked up in one set, instead of searching the text for each
  // alias of the table.
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start < out.clean.size();) {
    std::size_t end = out.clean.find(' ', start);
    if (end == std::string::npos) end = out.clean.size();
    words.push_back(std::string_view(out.clean).substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string_view> present;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t n = 1; n <= longestAliasWords() && i + n <= words.size(); ++n) {
      const char* begin = words[i].data();
      std::string_view run(begin, static_cast<std::size_t>(words[i + n - 1].data() + words[i + n - 1].size() - begin));
      if (isAlias(run)) present.push_back(run);
    }

  std::string remaining = paddedClean;
  if (!present.empty())
    for (const Concept& c : concepts()) {
      bool found = false;
      for (const std::string& paddedAlias : c.paddedAliases) {
        std::string_view alias = std::string_view(paddedAlias).substr(1, paddedAlias.size() - 2);
        if (std::ranges::find(present, alias) == present.end()) continue;
        found = true;
        cutAll(remaining, paddedAlias);
      }
      if (found) out.tokens.emplace_back(c.tag);
    }

  std::size_t pos = 0;
  while (pos < remaining.size()) {
    std::size_t end = remaining.find(' ', pos);
    if (end == std::string::npos) end = remaining.size();
    std::string_view word(remaining.data() + pos, end - pos);
    pos = end + 1;
    const std::size_t length = text::utf16Length(word);
    if (length <= 2 || isStopWord(word)) continue;
    if (length > 4 && word.back() == 's') word.remove_suffix(1);
    addOnce(out.tokens, std::string(word));
  }

  out.negated = std::ranges::any_of(words, isNegationWord);
  return out;
}

namespace {

// Exactly one insertion, deletion or substitution apart (the caller has
// already ruled out equality).
template <class Text>
bool oneEditApart(Text x, Text y) {
  if (x.size() < y.size()) std::swap(x, y);
  if (x.size() - y.size() > 1) return false;
  std::size_t i = 0;
  while (i < y.size() && x[i] == y[i]) ++i;
  // Same length: one substitution; one longer: one insertion.
  if (x.size() == y.size()) return x.substr(i + 1) == y.substr(std::min(i + 1, y.size()));
  return x.substr(i + 1) == y.substr(i);
}

}  // namespace

bool tokensClose(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (isConceptTag(a) || isConceptTag(b)) return false;
  // Words are short; plain ASCII ones (most of them) need no decoding.
  if (isAscii(a) && isAscii(b)) return a.size() >= 5 && b.size() >= 5 && oneEditApart(a, b);
  if (text::utf16Length(a) < 5 || text::utf16Length(b) < 5) return false;
  std::u32string x = text::decodeUtf8(a), y = text::decodeUtf8(b);
  return oneEditApart(std::u32string_view(x), std::u32string_view(y));
}

std::vector<std::string> overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Largest matching between the two sets (Kuhn's augmenting paths); a token
  // of `a` that found a partner keeps one.
  // Partners of each token of `a`: its equal first, then the close ones.
  std::vector<std::vector<std::size_t>> partners(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j)
      if (a[i] == b[j]) partners[i].push_back(j);
    for (std::size_t j = 0; j < b.size(); ++j)
      if (a[i] != b[j] && tokensClose(a[i], b[j])) partners[i].push_back(j);
  }
  std::vector<int> ownerOfB(b.size(), -1);
  std::vector<char> seen;
  std::function<bool(std::size_t)> augment = [&](std::size_t i) {
    for (std::size_t j : partners[i]) {
      if (seen[j]) continue;
      seen[j] = 1;
      if (ownerOfB[j] < 0 || augment(static_cast<std::size_t>(ownerOfB[j]))) {
        ownerOfB[j] = static_cast<int>(i);
        return true;
      }
    }
    return false;
  };
  // Tokens with an exact partner go first, so "budget budgett" against
  // "budget" keeps the exact word and drops the misspelling.
  std::vector<std::size_t> order;
  for (int exact = 1; exact >= 0; --exact)
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((!partners[i].empty() && a[i] == b[partners[i].front()]) == static_cast<bool>(exact))
        order.push_back(i);
  std::vector<char> matched(a.size(), 0);
  for (std::size_t i : order) {
    seen.assign(b.size(), 0);
    augment(i);
  }
  for (int owner : ownerOfB)
    if (owner >= 0) matched[static_cast<std::size_t>(owner)] = 1;
  std::vector<std::string> common;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (matched[i]) common.push_back(a[i]);
  return common;
}

std::size_t unionSize(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t size = a.size();
  for (const auto& token : b)
    if (std::ranges::find(a, token) == a.end()) ++size;
  return std::max<std::size_t>(size, 1);
}

}  // namespace veltrin::routing
