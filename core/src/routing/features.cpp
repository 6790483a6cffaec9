#include "veltrin/routing/features.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "routing/vocabulary.hpp"
#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"

namespace veltrin::routing {

namespace {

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

  std::unordered_set<std::string_view> kept;
  std::size_t pos = 0;
  while (pos < remaining.size()) {
    std::size_t end = remaining.find(' ', pos);
    if (end == std::string::npos) end = remaining.size();
    std::string_view word(remaining.data() + pos, end - pos);
    pos = end + 1;
    const std::size_t length = text::utf16Length(word);
    if (length <= 2 || isStopWord(word)) continue;
    if (length > 4 && word.back() == 's') word.remove_suffix(1);
    // `remaining` outlives `kept`, so its words can key the set directly.
    if (kept.insert(word).second) out.tokens.emplace_back(word);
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

namespace {

// A token and every form of it with one code point left out: two tokens are
// one edit apart only when these sets of theirs meet, so an index of them
// finds the candidates without comparing every pair. Forms are kept as hashes
// (computed from prefix and suffix hashes, without building the strings); a
// hash that meets by chance costs one comparison, never a wrong answer.
void addDeletionHashes(std::string_view token, std::vector<std::uint64_t>& out) {
  constexpr std::uint64_t kBase = 1'000'003;
  // Code point boundaries, so a form drops a whole character.
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < token.size();) {
    starts.push_back(pos);
    text::nextCodePoint(token, pos);
  }
  const std::size_t n = starts.size();
  auto unit = [&](std::size_t k) {
    std::size_t end = k + 1 < n ? starts[k + 1] : token.size();
    std::uint64_t h = 0;
    for (std::size_t i = starts[k]; i < end; ++i) h = h * 257 + static_cast<unsigned char>(token[i]) + 1;
    return h;
  };
  std::vector<std::uint64_t> units(n), prefix(n + 1, 0), suffix(n + 1, 0), power(n + 1, 1);
  for (std::size_t k = 0; k < n; ++k) units[k] = unit(k);
  for (std::size_t k = 0; k < n; ++k) power[k + 1] = power[k] * kBase;
  for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] * kBase + units[k];
  for (std::size_t k = n; k-- > 0;) suffix[k] = units[k] * power[n - 1 - k] + suffix[k + 1];
  out.push_back(prefix[n] * 31 + n);  // the token itself
  for (std::size_t k = 0; k < n; ++k) out.push_back((prefix[k] * power[n - 1 - k] + suffix[k + 1]) * 31 + (n - 1));
}

bool mayBeClose(std::string_view token) { return token.size() >= 5 && !isConceptTag(token); }

// Partners of each token of `a` among `b`: its equal first, then the close
// ones, each in the order of `b`.
std::vector<std::vector<std::size_t>> partnersOf(const std::vector<std::string>& a,
                                                 const std::vector<std::string>& b) {
  std::vector<std::vector<std::size_t>> partners(a.size());
  if (a.size() * b.size() <= 256) {  // small sets: comparing every pair is cheapest
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (std::size_t j = 0; j < b.size(); ++j)
        if (a[i] == b[j]) partners[i].push_back(j);
      for (std::size_t j = 0; j < b.size(); ++j)
        if (a[i] != b[j] && tokensClose(a[i], b[j])) partners[i].push_back(j);
    }
    return partners;
  }
  std::unordered_map<std::string_view, std::vector<std::size_t>> equal;
  for (std::size_t j = 0; j < b.size(); ++j) equal[b[j]].push_back(j);
  // (form hash, token of b), sorted, so each form of a token of `a` is found by a binary search.
  std::vector<std::pair<std::uint64_t, std::size_t>> forms;
  std::vector<std::uint64_t> hashes;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!mayBeClose(b[j])) continue;
    hashes.clear();
    addDeletionHashes(b[j], hashes);
    for (std::uint64_t h : hashes) forms.emplace_back(h, j);
  }
  std::ranges::sort(forms);
  std::vector<std::size_t> close;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (auto it = equal.find(a[i]); it != equal.end()) partners[i] = it->second;
    if (!mayBeClose(a[i])) continue;
    hashes.clear();
    addDeletionHashes(a[i], hashes);
    close.clear();
    for (std::uint64_t h : hashes)
      for (auto it = std::ranges::lower_bound(forms, std::pair<std::uint64_t, std::size_t>{h, 0});
           it != forms.end() && it->first == h; ++it)
        close.push_back(it->second);
    std::ranges::sort(close);
    close.erase(std::unique(close.begin(), close.end()), close.end());
    for (std::size_t j : close)
      if (a[i] != b[j] && tokensClose(a[i], b[j])) partners[i].push_back(j);
  }
  return partners;
}

}  // namespace

std::vector<std::string> overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Largest matching between the two sets (Kuhn's augmenting paths); a token
  // of `a` that found a partner keeps one.
  std::vector<std::vector<std::size_t>> partners = partnersOf(a, b);
  std::vector<int> ownerOfB(b.size(), -1);
  // Which walk last visited each token of `b`: a fresh walk needs no clearing.
  std::vector<std::size_t> seenBy(b.size(), a.size());
  std::size_t walk = 0;
  std::function<bool(std::size_t)> augment = [&](std::size_t i) {
    for (std::size_t j : partners[i]) {
      if (seenBy[j] == walk) continue;
      seenBy[j] = walk;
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
    walk = i;
    if (!partners[i].empty()) augment(i);
  }
  for (int owner : ownerOfB)
    if (owner >= 0) matched[static_cast<std::size_t>(owner)] = 1;
  std::vector<std::string> common;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (matched[i]) common.push_back(a[i]);
  return common;
}

std::size_t unionSize(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::unordered_set<std::string_view> inA(a.begin(), a.end());
  std::size_t size = a.size();
  for (const auto& token : b)
    if (!inA.contains(token)) ++size;
  return std::max<std::size_t>(size, 1);
}

}  // namespace veltrin::routing
