// The item type from the wording alone. Word boundaries are the ASCII ones a
// script's \b knows, so "beslutet" is not "beslut".
#include <algorithm>

#include "veltrin/domain/text.hpp"
#include "veltrin/routing/route.hpp"

namespace veltrin::routing {

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Positions where `word` occurs in `text` as a whole word.
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0) {
  for (std::size_t at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
    bool before = at == 0 || !isWordChar(text[at - 1]);
    bool after = at + word.size() == text.size() || !isWordChar(text[at + word.size()]);
    if (before && after) return at;
  }
  return std::string_view::npos;
}

bool startsWithWord(std::string_view text, std::string_view word) {
  return text.starts_with(word) && (text.size() == word.size() || !isWordChar(text[word.size()]));
}

}  // namespace

domain::ItemType classify(std::string_view body, const Host& host) {
  using domain::ItemType;
  const std::string text = host.lower(domain::trimScript(body));
  const std::string_view t(text);

  if (startsWithWord(t, "fyi") || t.find("just so you know") != t.npos || t.find("heads up") != t.npos ||
      t.find("para información") != t.npos)
    return ItemType::fyi;

  for (std::string_view word : {"decide", "decision", "choose", "beslut", "decidir"})
    if (findWord(t, word) != t.npos) return ItemType::decision;
  if (t.find("should we") != t.npos) return ItemType::decision;
  if (std::size_t orAt = findWord(t, "or"); orAt != t.npos && t.find('?', orAt + 2) != t.npos)
    return ItemType::decision;

  if (t.ends_with('?')) return ItemType::question;
  for (std::string_view word : {"what", "when", "where", "who", "why", "how", "is", "are", "does", "do", "can", "could"})
    if (startsWithWord(t, word)) return ItemType::question;

  return ItemType::request;
}

}  // namespace veltrin::routing
