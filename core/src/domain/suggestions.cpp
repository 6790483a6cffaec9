// Which suggested subjects are valid and still worth showing, and the keyword
// table that suggests a subject when no model is available.
#include <algorithm>
#include <array>

#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"
#include "veltrin/domain/suggestions.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/domain/waiting.hpp"

namespace veltrin::domain {

namespace {

// A language code's position here is the column read from each row's names. basicSuggestion falls
// back to column 0 for any code not listed.
constexpr std::array<std::string_view, 8> kLanguages = {"en", "sv", "de", "fr", "it", "es", "pl", "nl"};

// Holds one subject name per language and the keywords that select it. Keywords from all languages
// share one list, so a word in any language selects the row.
struct KeywordRow {
  std::array<std::string_view, 8> names;  // in kLanguages order
  std::vector<std::string_view> words;    // lower case; a space matches any run of white space
};

// The table is built once, on first use. Row order matters: basicSuggestion stops at the first row
// with any matching keyword, so an earlier row wins when a body matches several.
const std::vector<KeywordRow>& keywordTable() {
  static const std::vector<KeywordRow> rows = {
      {{"Website", "Webbplats", "Website", "Site web", "Sito web", "Sitio web", "Strona www", "Website"},
       {"website", "web site", "webpage", "homepage", "landing page", "site", "web", "bug", "bugs", "404",
        "checkout page", "domain", "webbsida", "webbplats", "hemsida", "sajt", "webseite", "internetseite",
        "site web", "site internet", "sito", "sito web", "sitio web", "página web", "pagina web", "strona www",
        "strona internetowa"}},
      {{"Invoices", "Fakturor", "Rechnungen", "Factures", "Fatture", "Facturas", "Faktury", "Facturen"},
       {"invoice", "invoices", "invoicing", "payment", "payments", "billing", "unpaid", "faktura", "fakturor",
        "fakturan", "betalning", "betalningar", "rechnung", "rechnungen", "zahlung", "zahlungen", "facture",
        "factures", "paiement", "paiements", "fattura", "fatture", "pagamento", "pagamenti", "factura", "facturas",
        "pago", "pagos", "płatność", "płatności", "faktury", "factuur", "facturen", "betaling"}},
      {{"Payroll", "Löner", "Gehälter", "Paie", "Stipendi", "Nóminas", "Wynagrodzenia", "Salarissen"},
       {"payroll", "salary", "salaries", "wages", "payslip", "payslips", "lön", "löner", "lönen", "lönespec",
        "gehalt", "gehälter", "lohn", "löhne", "lohnabrechnung", "salaire", "salaires", "paie", "fiche de paie",
        "stipendio", "stipendi", "busta paga", "nómina", "nóminas", "salario", "salarios", "wynagrodzenie",
        "wynagrodzenia", "pensja", "salaris", "loonstrook"}},
      {{"Premises", "Lokaler", "Räume", "Locaux", "Locali", "Local", "Lokal", "Huisvesting"},
       {"lease", "rent", "landlord", "office space", "premises", "hyra", "hyran", "hyresvärd", "lokal", "lokalen",
        "lokaler", "miete", "vermieter", "mietvertrag", "büroräume", "loyer", "bail", "propriétaire", "locaux",
        "affitto", "locali", "proprietario", "alquiler", "arrendamiento", "casero", "oficina", "czynsz", "najem",
        "huur", "verhuurder", "kantoorruimte"}},
      {{"IT", "IT", "IT", "Informatique", "Informatica", "Informática", "IT", "IT"},
       {"laptop", "laptops", "password", "passwords", "wifi", "wi-fi", "printer", "vpn", "email account",
        "computer", "datorn", "dator", "lösenord", "skrivare", "skrivaren", "passwort", "drucker", "rechner",
        "mot de passe", "imprimante", "ordinateur", "stampante", "computer portatile", "contraseña", "impresora",
        "ordenador", "hasło", "drukarka", "wachtwoord"}},
      {{"Hiring", "Rekrytering", "Recruiting", "Recrutement", "Assunzioni", "Contratación", "Rekrutacja", "Werving"},
       {"hiring", "recruit", "recruiting", "recruitment", "job ad", "job posting", "candidate", "candidates",
        "interview", "rekrytering", "rekrytera", "kandidat", "kandidater", "anställningsintervju", "platsannons",
        "bewerber", "bewerbung", "stellenanzeige", "einstellung", "recrutement", "candidat", "candidats",
        "entretien d embauche", "assunzione", "assunzioni", "candidato", "candidati", "colloquio", "contratación",
        "candidatos", "entrevista", "rekrutacja", "kandydat", "werving", "sollicitant", "vacature"}},
      {{"Insurance", "Försäkringar", "Versicherungen", "Assurances", "Assicurazioni", "Seguros", "Ubezpieczenia",
        "Verzekeringen"},
       {"insurance", "insurer", "policy renewal", "försäkring", "försäkringen", "försäkringar", "versicherung",
        "versicherungen", "assurance", "assurances", "assicurazione", "assicurazioni", "seguro", "seguros",
        "aseguradora", "ubezpieczenie", "ubezpieczenia", "verzekering", "verzekeringen"}},
      {{"Social media", "Sociala medier", "Social Media", "Réseaux sociaux", "Social media", "Redes sociales",
        "Social media", "Sociale media"},
       {"instagram", "facebook", "linkedin", "tiktok", "social media", "socials", "sociala medier",
        "soziale medien", "réseaux sociaux", "social network", "redes sociales", "media społecznościowe",
        "sociale media"}},
  };
  return rows;
}

// Letters and digits are word characters, so a keyword must be bounded by anything else, such as
// punctuation, white space or the text's ends.
bool isWordChar(char32_t c) { return text::isLetter(c) || text::isNumber(c); }

// Whether `word` occurs in `body` (both lower case) with no letter or digit
// right before or after it; a space in the word matches any white-space run.
bool containsWord(std::u32string_view body, std::u32string_view word) {
  // Each start is tried in turn. A start right after a word character is skipped, so "site" does
  // not match inside "website".
  for (std::size_t start = 0; start < body.size(); ++start) {
    if (start > 0 && isWordChar(body[start - 1])) continue;
    std::size_t b = start, w = 0;
    while (w < word.size() && b < body.size()) {
      // A space in the keyword needs at least one white-space code point in the body and then
      // swallows the whole run. So "web site" matches "web   site" or a line break between the two
      // words.
      if (word[w] == U' ') {
        if (!text::isWhiteSpace(body[b])) break;
        while (b < body.size() && text::isWhiteSpace(body[b])) ++b;
        ++w;
      } else if (word[w] == body[b]) {
        ++w;
        ++b;
      } else {
        break;
      }
    }
    // The keyword must be fully consumed and followed by the end or a non-word character, so "404"
    // does not match "4040".
    if (w == word.size() && (b == body.size() || !isWordChar(body[b]))) return true;
  }
  return false;
}


}  // namespace

// Only live, non-catch-all areas that already have a live child may be a suggested parent. Leaves
// and catch-alls are never returned.
std::vector<Area> suggestionParents(const std::vector<Area>& areas) {
  std::vector<Area> out;
  for (const Area& a : areas)
    if (isLive(a) && !isCatchAll(a) && !isLeaf(areas, a.id)) out.push_back(a);
  return out;
}

// Returns the suggestion only if three checks pass: the cleaned name is not generic, it is not
// similar to the name of any live area in `areas`, and any parent id names an area from
// suggestionParents.
std::optional<SubjectSuggestion> validSuggestion(const json::Value& rawName, const json::Value& rawParentId,
                                                 const std::vector<Area>& areas, SuggestionSource source,
                                                 const Host& host) {
  auto name = cleanRawSuggestionName(rawName, host);
  if (!name || isGenericSubjectName(*name, host)) return std::nullopt;
  for (const Area& a : areas)
    if (isLive(a) && similarSubjectNames(a.name, *name, host)) return std::nullopt;

  SubjectSuggestion suggestion;
  suggestion.name = *name;
  suggestion.source = source;
  // A JSON null or an empty string means top level. Any other non-string value fails the next
  // check and rejects the suggestion.
  const bool noParent = rawParentId.isNull() || (rawParentId.isString() && rawParentId.asString()->empty());
  if (!noParent) {
    const std::string* parentId = rawParentId.asString();
    if (!parentId) return std::nullopt;
    auto parents = suggestionParents(areas);
    if (std::ranges::find(parents, *parentId, &Area::id) == parents.end()) return std::nullopt;
    suggestion.parentId = *parentId;
  }
  return suggestion;
}

// Revalidates a stored suggestion against the current areas. A suggestion stops being shown once
// its name clashes or its parent becomes a leaf, a catch-all or non-live.
std::optional<SubjectSuggestion> liveSuggestion(const Item& item, const std::vector<Area>& areas, const Host& host) {
  const SubjectSuggestion* stored = item.suggestedSubject.get();
  if (!stored) return std::nullopt;
  const Area* area = item.areaId ? findArea(areas, *item.areaId) : nullptr;
  // Items in a live catch-all stay eligible until done, even if they no longer wait for a subject.
  const bool inCatchAll = area && isLive(*area) && isCatchAll(*area) && item.state != ItemState::done;
  if (!waitsForSubject(item) && !inCatchAll) return std::nullopt;
  // The stored parent is rebuilt as JSON so the same checks as for fresh input apply. The stored
  // name is cleaned again too.
  json::Value parent = stored->parentId ? json::Value(*stored->parentId) : json::Value(nullptr);
  auto valid = validSuggestion(stored->name, parent, areas, stored->source, host);
  // validSuggestion does not set owners, so the stored ones are copied onto the result.
  if (valid) valid->owners = stored->owners;
  return valid;
}

std::optional<SubjectSuggestion> basicSuggestion(std::string_view body, std::string_view language,
                                                 const std::vector<Area>& areas, const Host& host) {
  auto lang = std::ranges::find(kLanguages, language);
  // The column is the language's index in kLanguages. An unlisted code such as "pt" uses column 0.
  const std::size_t column = lang == kLanguages.end() ? 0 : static_cast<std::size_t>(lang - kLanguages.begin());
  // The body is lowered by the host and decoded to code points, so matching compares whole
  // characters against the lower-case keywords.
  const std::u32string lowered = text::decodeUtf8(host.lower(body));
  for (const KeywordRow& row : keywordTable()) {
    const bool matches = std::ranges::any_of(row.words, [&](std::string_view w) {
      // Each keyword is decoded again on every call, row by row, until a match is found.
      return containsWord(lowered, text::decodeUtf8(w));
    });
    // The first matching row decides, even when its name is not valid here.
    if (matches) return validSuggestion(row.names[column], nullptr, areas, SuggestionSource::basic, host);
  }
  return std::nullopt;
}

}  // namespace veltrin::domain
