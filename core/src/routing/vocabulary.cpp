/*
 * Holds the routing vocabulary as static tables of concept tags with their aliases, stop words and
 * negation words, and answers lookups on them. Each lookup builds its derived data once, on first
 * call, from the same table. So the padded alias lists, the alias set and the longest alias length
 * always agree with that table. The string_views in the table point at string literals, so every
 * view handed out stays valid for the whole program.
 */
#include "routing/vocabulary.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace veltrin::routing {

namespace {

// One concept as written in the table: its tag and the aliases that name it, not yet sorted or
// padded.
struct ConceptRow {
  std::string_view tag;
  std::vector<std::string_view> aliases;  // in table order
};

// Table order matters: concepts are tried in this order, and an alias's words
// are cut from the text once its concept is found.
const std::vector<ConceptRow>& table() {
  // A function-local static, built on first call and shared by every lookup below; concepts()
  // relies on its index order to pair each tag with its padded list.
  static const std::vector<ConceptRow> rows = {
      {"@hiring", {"hiring", "hire", "recruit", "recruiting", "recruitment", "candidate", "candidates",
                   "new employee", "job vacancy", "rekrytering", "rekrytera", "anstalla", "anstallning",
                   "kandidat", "contratar", "contratacion", "reclutar", "reclutamiento", "candidato",
                   "nueva persona"}},
      {"@advertising", {"ad spend", "ads", "advertising", "advert", "adverts", "advertisement", "paid campaign",
                        "google ads", "meta ads", "facebook ads", "annonser", "annons", "annonsering",
                        "annonsbudget", "reklam", "publicidad", "anuncios", "anuncio", "campana publicitaria"}},
      {"@billing", {"invoice", "invoices", "invoicing", "billing", "accounts payable", "accounts receivable",
                    "faktura", "fakturor", "fakturering", "factura", "facturas", "facturacion"}},
      {"@payment", {"payment", "payments", "betalning", "betala", "pago", "pagos", "pagar", "cobro"}},
      {"@shipping", {"shipping", "delivery", "deliveries", "shipment", "freight", "logistics", "leverans",
                     "leveranser", "frakt", "envio", "envios", "entrega", "entregas", "logistica"}},
      {"@returns", {"refund", "refunds", "return", "returns", "aterbetalning", "retur", "returer", "devolucion",
                    "devoluciones", "reembolso"}},
      {"@stock", {"stock", "inventory", "warehouse", "lager", "lagerstatus", "inventario", "existencias",
                  "almacen"}},
      {"@supplier", {"supplier", "suppliers", "vendor", "vendors", "leverantor", "leverantorer", "proveedor",
                     "proveedores"}},
      {"@contracts", {"contract", "contracts", "agreement", "agreements", "avtal", "kontrakt", "contrato",
                      "contratos"}},
      {"@support", {"customer questions", "customer support", "customer service", "support", "kundfragor",
                    "kundservice", "kundsupport", "atencion al cliente", "soporte", "preguntas de clientes"}},
      {"@website", {"website", "webshop", "web site", "online store", "hemsida", "webbplats", "webbutik",
                    "sitio web", "pagina web", "tienda online"}},
      {"@booking", {"booking", "bookings", "appointment", "appointments", "scheduling", "bokning", "boka",
                    "tidsbokning", "cita", "citas", "reserva", "reservas"}},
      {"@payroll", {"payroll", "salary", "salaries", "wages", "lon", "loner", "loneutbetalning", "nomina",
                    "nominas", "salario", "salarios"}},
      {"@repair", {"repair", "repairs", "maintenance", "underhall", "reparation", "reparera", "reparacion",
                   "reparaciones", "mantenimiento"}},
      {"@accounting", {"accounting", "bookkeeping", "bokforing", "redovisning", "contabilidad"}},
      {"@design", {"design", "branding", "graphic", "grafisk", "varumarke", "diseno", "identidad visual"}},
  };
  return rows;
}

// Single words that carry no routing meaning, matched whole and exactly, so the caller must pass
// one normalised word such as "the", not "the week".
constexpr std::string_view kStopWords[] = {
    "paid", "today", "tomorrow", "now", "next", "week", "monday", "tuesday", "wednesday", "thursday",
    "friday", "a", "an", "and", "are", "as", "at", "be", "by", "can", "could", "do", "for", "from",
    "have", "i", "in", "is", "it", "me", "my", "need", "needs", "of", "on", "or", "our", "please",
    "the", "this", "to", "we", "will", "with", "would", "you", "your", "person", "people", "another",
    "someone", "something", "help", "check", "about", "get", "make", "want", "jag", "vi", "du", "en",
    "ett", "och", "att", "det", "som", "till", "fran", "med", "kan", "behover", "snalla", "alguien",
    "necesito", "necesitamos", "una", "uno", "un", "el", "la", "los", "las", "de", "del", "que", "por",
    "para", "con", "favor", "revisar"};

// Few enough that isNegationWord scans them in order instead of building a hash set.
constexpr std::string_view kNegationWords[] = {"not", "no",  "never", "without", "inte",
                                               "ej",  "aldrig", "utan", "sin",     "nunca"};

}  // namespace

std::span<const Concept> concepts() {
  // The aliases longest first (stable, so equal lengths keep table order):
  // "google ads" must be cut before "ads" can claim half of it.
  static const std::vector<std::vector<std::string>> padded = [] {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : table()) {
      auto aliases = row.aliases;
      // Sorts by byte length, so for @advertising "campana publicitaria" (20) comes first, and
      // "advertisement" and "paid campaign" (13 each) keep their table order.
      std::ranges::stable_sort(aliases, std::greater<>{}, &std::string_view::size);
      std::vector<std::string> list;
      // Padding "ads" to " ads " means it matches only a whole word in a space-padded text, never
      // the inside of "roads" or "adsense".
      for (std::string_view alias : aliases) list.push_back(" " + std::string(alias) + " ");
      out.push_back(std::move(list));
    }
    return out;
  }();
  // Built after padded, in the same function, so every span below points into padded's static
  // storage and never dangles; index i of table() and of padded always describe the same concept.
  static const std::vector<Concept> list = [] {
    std::vector<Concept> out;
    for (std::size_t i = 0; i < table().size(); ++i) out.push_back({table()[i].tag, padded[i]});
    return out;
  }();
  return list;
}

bool isAlias(std::string_view words) {
  // Holds each distinct alias of every concept once. A hit says only that the words are some
  // alias, not which concept. Matching is exact and case-sensitive, so "Google Ads", or "google
  // ads" with two spaces, misses.
  static const std::unordered_set<std::string_view> aliases = [] {
    std::unordered_set<std::string_view> set;
    for (const auto& row : table()) set.insert(row.aliases.begin(), row.aliases.end());
    return set;
  }();
  return aliases.contains(words);
}

std::size_t longestAliasWords() {
  // Counts words as spaces plus one; with this table the answer is 3, from "preguntas de clientes"
  // and "atencion al cliente".
  static const std::size_t longest = [] {
    std::size_t most = 0;
    for (const auto& row : table())
      for (std::string_view alias : row.aliases)
        most = std::max<std::size_t>(most, 1 + static_cast<std::size_t>(std::ranges::count(alias, ' ')));
    return most;
  }();
  return longest;
}

bool isStopWord(std::string_view word) {
  // Built once from kStopWords on first call; lookups are exact and case-sensitive.
  static const std::unordered_set<std::string_view> words(std::begin(kStopWords), std::end(kStopWords));
  return words.contains(word);
}

bool isNegationWord(std::string_view word) {
  return std::ranges::find(kNegationWords, word) != std::end(kNegationWords);
}

}  // namespace veltrin::routing
