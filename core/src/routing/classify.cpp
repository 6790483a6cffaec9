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

// The type words of the product's eight languages, lower case. A company
// writes in its own language, so every language's words count everywhere.
constexpr std::string_view kFyiStarts[] = {"fyi", "zur info", "zu deiner info", "pour info", "pour information",
                                           "per info", "per conoscenza", "para tu información", "do wiadomości",
                                           "ter info", "ter informatie", "för kännedom"};
constexpr std::string_view kFyiPhrases[] = {"just so you know", "heads up",          "para información",
                                            "nur zur info",     "à titre d’information", "a titolo informativo",
                                            "para que lo sepas", "dla informacji",   "ter kennisgeving"};
constexpr std::string_view kDecisionWords[] = {
    "decide",    "decision",   "choose",     "beslut",     "decidir",                                   // en, sv, es
    "entscheidung", "entscheidungen", "entscheiden", "entscheide", "entscheidet",                     // de
    "décision",  "décisions",  "décider",    "décidez",    "choisir",                                   // fr
    "decisione", "decisioni",  "decidere",   "decidi",     "scegliere",                                 // it
    "decisión",  "decisiones", "elegir",                                                              // es
    "decyzja",   "decyzję",    "decyzji",    "zdecydować", "zdecyduj",  "wybrać",                       // pl
    "besluit",   "beslissing", "beslissen",  "kiezen",                                                // nl
    "besluta",   "bestäm",     "bestämma",   "välja"};                                                // sv
constexpr std::string_view kDecisionPhrases[] = {"should we", "sollen wir",     "sollten wir", "devrions-nous",
                                                 "faut-il",   "dovremmo",       "deberíamos",  "czy powinniśmy",
                                                 "moeten we", "zullen we",      "ska vi",      "borde vi"};
// "This or that?" reads as a choice in every language.
constexpr std::string_view kOrWords[] = {"or", "oder", "ou", "o", "oppure", "lub", "albo", "of", "eller"};
constexpr std::string_view kQuestionStarts[] = {
    "what", "when", "where", "who", "why", "how", "is", "are", "does", "do", "can", "could",  // en
    "wann", "warum", "wieso", "wer", "kannst", "könnt", "können",                           // de
    "quand", "pourquoi", "comment", "est-ce", "pouvez-vous", "peux-tu",                     // fr
    "quando", "perché", "dove", "puoi", "potete",                                           // it
    "cuándo", "dónde", "quién", "cómo", "qué", "puedes", "¿",                               // es
    "kiedy", "gdzie", "dlaczego", "czy", "kto",                                             // pl
    "wanneer", "waarom", "hoe", "kun", "kunnen",                                            // nl
    "när", "varför", "hur", "vem", "vad"};                                                  // sv

domain::ItemType classify(std::string_view body, const Host& host) {
  using domain::ItemType;
  const std::string text = host.lower(domain::trimScript(body));
  const std::string_view t(text);
  const auto contains = [&](std::string_view phrase) { return t.find(phrase) != t.npos; };
  const auto hasWord = [&](std::string_view word) { return findWord(t, word) != t.npos; };
  const auto startsWith = [&](std::string_view word) {
    // "¿" opens a question by itself; words need a boundary after them.
    return word == "¿" ? t.starts_with(word) : startsWithWord(t, word);
  };

  if (std::ranges::any_of(kFyiStarts, startsWith) || std::ranges::any_of(kFyiPhrases, contains)) return ItemType::fyi;

  if (std::ranges::any_of(kDecisionWords, hasWord) || std::ranges::any_of(kDecisionPhrases, contains))
    return ItemType::decision;
  for (std::string_view word : kOrWords) {
    // Followed by a space, so "5 o'clock?" is no choice.
    std::size_t orAt = findWord(t, word);
    while (orAt != t.npos && t.substr(orAt + word.size()).starts_with(' ') == false) orAt = findWord(t, word, orAt + 1);
    if (orAt != t.npos && t.find('?', orAt + word.size()) != t.npos) return ItemType::decision;
  }

  if (t.ends_with('?')) return ItemType::question;
  if (std::ranges::any_of(kQuestionStarts, startsWith)) return ItemType::question;

  return ItemType::request;
}

}  // namespace veltrin::routing
