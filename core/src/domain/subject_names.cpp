// Cleaning and comparing subject names. Everything here works on code points
// with one Unicode table shared by both builds, so the page and the native
// core clean and compare names identically.
#include <algorithm>
#include <array>
#include <set>

#include "domain/upper_case_table.hpp"
#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"
#include "veltrin/domain/suggestions.hpp"
#include "veltrin/domain/text.hpp"

namespace veltrin::domain {

namespace {

// Letters, numbers and white space are kept, plus the three joiners `&`, `+` and `-`; any other
// character counts as a separator.
bool keptInName(char32_t c) {
  return text::isLetter(c) || text::isNumber(c) || text::isWhiteSpace(c) || c == '&' || c == '+' || c == '-';
}

// Every character a name does not keep becomes a space; runs of white space
// become one space; the ends are trimmed.
std::u32string squeeze(std::u32string_view in) {
  // `pendingSpace` is set only once `out` holds something, and it is flushed only before the next
  // kept character, so leading and trailing separators vanish: "  a,,b  " gives "a b".
  std::u32string out;
  bool pendingSpace = false;
  for (char32_t c : in) {
    if (!keptInName(c) || text::isWhiteSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.push_back(c);
  }
  return out;
}

// Splits only on U+0020, the one space that `squeeze` leaves behind; repeated spaces never produce
// empty words.
std::vector<std::u32string> words(std::u32string_view s) {
  std::vector<std::u32string> out;
  std::u32string current;
  for (char32_t c : s) {
    if (c == ' ') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// The binary search needs `kUpperCaseRows` sorted by code point. Only the first code point is
// changed: to its table row's UTF-8 text, or kept as it is when it has no row.
std::string upperFirst(std::u32string_view name) {
  std::string out;
  if (name.empty()) return out;
  auto row = std::lower_bound(kUpperCaseRows, kUpperCaseRows + kUpperCaseRowCount, name.front(),
                              [](const UpperCaseRow& r, char32_t c) { return r.codePoint < c; });
  if (row != kUpperCaseRows + kUpperCaseRowCount && row->codePoint == name.front())
    out = row->upper;
  else
    text::appendUtf8(out, name.front());
  out += text::encodeUtf8(name.substr(1));
  return out;
}

// This is Levenshtein distance computed with a single row; `diagonal` holds the previous row's
// value at j-1 before it is overwritten. "kitten" against "sitting" gives 3.
std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Words that name no subject, in the product's languages, and the catch-all
// subject's own names.
const std::set<std::string, std::less<>>& genericWords() {
  // Built once on first use. `std::less<>` allows lookups without building a string first, and as
  // a set it keeps a single copy of each name.
  static const std::set<std::string, std::less<>> words = {
      "general", "other", "others", "misc", "miscellaneous", "various", "stuff", "things", "thing",
      "everything", "else", "inbox", "unsorted", "new", "subject", "subjects", "topic", "topics", "request",
      "requests", "task", "tasks", "todo", "work", "question", "questions", "issue", "issues", "admin", "help",
      "support item", "none", "unknown", "n a" /* "n/a" in normal form */, "na", "tbd", "övrigt", "allmänt", "diverse", "annat", "ämne",
      "ärenden", "nytt", "sonstiges", "allgemein", "allgemeines", "andere", "anderes", "verschiedenes", "thema",
      "divers", "général", "generale", "autres", "autre", "sujet", "altro", "altri", "varie", "vario",
      "argomento", "otros", "otro", "varios", "tema", "asunto", "inne", "ogólne", "różne", "overig", "overige",
      "algemeen",
      // The catch-all subject's names.
      "everything else", "övrigt", "sonstiges", "divers", "altro", "otros", "inne", "overig"};
  return words;
}

}  // namespace

// A value that is not a JSON string is refused outright.
std::optional<std::string> cleanRawSuggestionName(const json::Value& raw, const Host& host) {
  const std::string* s = raw.asString();
  if (!s) return std::nullopt;
  return cleanSuggestionName(*s, host);
}

std::optional<std::string> cleanSuggestionName(std::string_view raw, const Host& host) {
  std::u32string cleaned = squeeze(text::decodeUtf8(host.normalize("NFC", raw)));
  // `squeeze` can leave `-`, `&` or `+` at the ends, and stripping them can uncover spaces, so all
  // four are trimmed together: "-- Billing & " gives "Billing".
  auto isEdge = [](char32_t c) { return c == '-' || c == '&' || c == '+' || c == ' '; };
  while (!cleaned.empty() && isEdge(cleaned.front())) cleaned.erase(cleaned.begin());
  while (!cleaned.empty() && isEdge(cleaned.back())) cleaned.pop_back();
  if (cleaned.empty()) return std::nullopt;
  // Each remaining check refuses the name: longer than SUGGESTION_MAX by `scriptLength`,
  // containing no letter at all, or having more than three words.
  if (scriptLength(text::encodeUtf8(cleaned)) > SUGGESTION_MAX) return std::nullopt;
  if (std::ranges::none_of(cleaned, text::isLetter)) return std::nullopt;
  if (words(cleaned).size() > 3) return std::nullopt;
  return upperFirst(cleaned);
}

std::string normalSubjectName(std::string_view name, const Host& host) {
  // Lower-cases before NFC normalising and squeezing, so "  Billing/Invoices " becomes "billing
  // invoices".
  return text::encodeUtf8(squeeze(text::decodeUtf8(host.normalize("NFC", host.lower(name)))));
}

std::string naiveSingular(std::string_view normalName) {
  // Longest first, so "ies" wins over "s" and "es" over "s".
  static const std::array<std::u32string_view, 10> endings = {U"ies", U"es", U"er", U"en", U"ar",
                                                              U"or",  U"na", U"s",  U"e",  U"i"};
  std::u32string out;
  // Only words longer than four code points lose an ending, and at most one: the first entry in
  // `endings` that matches. "companies" gives "compan", "boxes" gives "box", while "bugs" stays
  // "bugs".
  for (std::u32string& word : words(text::decodeUtf8(normalName))) {
    if (word.size() > 4) {
      for (std::u32string_view ending : endings) {
        if (word.ends_with(ending)) {
          word.resize(word.size() - ending.size());
          break;
        }
      }
    }
    if (!out.empty()) out.push_back(' ');
    out += word;
  }
  return text::encodeUtf8(out);
}

// The name pairs are tried in order: equal normal forms, then equal naive singulars, then
// whole-word containment, then a small edit distance. An empty normal form is never similar to
// anything.
bool similarSubjectNames(std::string_view a, std::string_view b, const Host& host) {
  const std::string na = normalSubjectName(a, host);
  const std::string nb = normalSubjectName(b, host);
  if (na.empty() || nb.empty()) return false;
  if (na == nb || naiveSingular(na) == naiveSingular(nb)) return true;

  std::u32string ua = text::decodeUtf8(na);
  std::u32string ub = text::decodeUtf8(nb);
  // When the two names have equal length, `a` is treated as the shorter one.
  const bool aShorter = ua.size() <= ub.size();
  const std::u32string& shorter = aShorter ? ua : ub;
  const std::u32string& longer = aShorter ? ub : ua;
  // Whole words: normal forms have single spaces between words.
  if (shorter.size() >= 4 && (U" " + longer + U" ").find(U" " + shorter + U" ") != std::u32string::npos) return true;
  // Edit distance is used only when the shorter name has at least five code points; the limit is 2
  // when the longer has nine or more, otherwise 1. "invoice" and "invoise" differ by 1 with a
  // longer length of 7, so they match.
  if (shorter.size() < 5) return false;
  return editDistance(ua, ub) <= (longer.size() >= 9 ? 2u : 1u);
}

bool isGenericSubjectName(std::string_view name, const Host& host) {
  const std::string normal = normalSubjectName(name, host);
  const auto& generic = genericWords();
  // A name is generic when its whole normal form is listed, or when every word of it is listed;
  // "other stuff" matches through its words. An empty name has no words and is not generic.
  if (generic.contains(normal)) return true;
  auto parts = words(text::decodeUtf8(normal));
  return !parts.empty() &&
         std::ranges::all_of(parts, [&](const std::u32string& w) { return generic.contains(text::encodeUtf8(w)); });
}

}  // namespace veltrin::domain
