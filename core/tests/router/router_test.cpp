// The company router's rules: what routes, what asks, what is held, and how
// one person's choice changes the next decision.
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/router/model.hpp"
#include "veltrin/router/company_routers.hpp"
#include "veltrin/router/route_result.hpp"
#include "veltrin/router/words.hpp"

using namespace veltrin;
using router::ChangeKind;
using router::Outcome;

namespace {

// Builds an area for company c1 owned by p1. A parent is set only when one is given, which makes
// the other subject its child.
domain::Area subject(std::string id, std::string name, std::vector<std::string> aliases = {},
                     std::optional<std::string> parent = std::nullopt) {
  domain::Area area;
  area.id = std::move(id);
  area.companyId = "c1";
  area.name = std::move(name);
  area.aliases = std::move(aliases);
  area.ownerId = "p1";
  if (parent) area.parentId = *parent;
  return area;
}

// One StemmerSet is shared by the whole test binary, so every model and word list in a language
// uses the same stemmer.
router::StemmerSet& stemmers() {
  static router::StemmerSet set;
  return set;
}

// A router model is built from the subjects, any seed examples, and the language's stemmer.
// Defaults are English and no examples.
router::Model model(const std::vector<domain::Area>& areas, std::string language = "en",
                    std::vector<router::SeedExample> examples = {}) {
  return router::buildModel(areas, examples, language, stemmers().forLanguage(language), defaultHost());
}

router::Decision decide(const router::Model& m, std::string_view text) {
  return router::decide(m, text, defaultHost());
}

// Candidate ids in the decision's own order, so tests can check that the best comes first.
std::vector<std::string> optionIds(const router::Decision& decision) {
  std::vector<std::string> ids;
  for (const auto& c : decision.candidates) ids.push_back(c.areaId);
  return ids;
}

// Kitchen is the parent of equipment and menus. The word "client" appears in two names, and
// "equipment" appears in two names under different parents. Both overlaps are used below.
const std::vector<domain::Area> kCatering = {
    subject("kitchen", "Kitchen"),
    subject("equipment", "Kitchen equipment", {"oven", "fridge", "dishwasher"}, "kitchen"),
    subject("menus", "Menus & tastings", {"allergens"}, "kitchen"),
    subject("cafe-equipment", "Café equipment", {"grinder"}),
    subject("invoices", "Invoices", {"billing", "payment reminder"}),
    subject("marketing", "Marketing"),
    subject("client-onboarding", "Client onboarding"),
    subject("client-billing", "Client billing"),
};

}  // namespace

// Each pair must give one word each, and the two words must share a stem, so the inflected form
// and the base form meet.
TEST(RouterWords, EachLanguageStemsInflectedFormsTogether) {
  struct Case {
    const char* language;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"en", "invoices", "invoice"},      {"de", "Rechnungen", "Rechnung"}, {"fr", "factures", "facture"},
      {"es", "facturas", "factura"},      {"it", "fatture", "fattura"},     {"nl", "leveranciers", "leverancier"},
      {"sv", "fakturorna", "faktura"},    {"pl", "faktury", "faktura"},
  };
  for (const Case& c : cases) {
    auto stemmer = stemmers().forLanguage(c.language);
    auto a = router::wordsOf(c.a, c.language, stemmer.get(), defaultHost());
    auto b = router::wordsOf(c.b, c.language, stemmer.get(), defaultHost());
    ASSERT_EQ(a.size(), 1u) << c.language;
    ASSERT_EQ(b.size(), 1u) << c.language;
    EXPECT_EQ(a[0].stem, b[0].stem) << c.language << ": " << c.a << " / " << c.b;
  }
}

TEST(RouterWords, StopWordsNumbersAndShortWordsAreLeftOut) {
  auto stemmer = stemmers().forLanguage("en");
  // Written forms come out in lower case. Lowercase "it" is a stop word, but the capitalised "IT"
  // is kept. "the", "should", "by", the number and the bracketed placeholders are all dropped.
  auto words = router::wordsOf("Should the IT team fix it by 10? {name} [link]", "en", stemmer.get(), defaultHost());
  std::vector<std::string> written;
  for (const auto& w : words) written.push_back(w.written);
  EXPECT_EQ(written, (std::vector<std::string>{"it", "team", "fix"}));  // "IT" in capitals is a word
}

// A subject's full name in the text routes with confidence of at least 0.65, and the decision
// lists that name among the words that decided it.
TEST(Router, AWholeSubjectNameRoutesAndSaysWhichWordsDecided) {
  auto m = model(kCatering);
  auto decision = decide(m, "Need help with marketing for the spring menu launch");
  ASSERT_EQ(decision.outcome, Outcome::routed);
  EXPECT_EQ(optionIds(decision), std::vector<std::string>{"marketing"});
  EXPECT_GE(decision.confidence, 0.65);
  EXPECT_NE(std::ranges::find(decision.words, "marketing"), decision.words.end());
}

TEST(Router, GenericWordsAndOneSharedWordNeverRoute) {
  auto m = model(kCatering);
  // Only words no subject has: nothing fits.
  EXPECT_EQ(decide(m, "Can someone please have a look at this today?").outcome, Outcome::held);
  // "client" belongs to two subjects: a question, never a guess.
  auto shared = decide(m, "Question about a client");
  // The two client subjects are offered in the order they were defined.
  EXPECT_EQ(shared.outcome, Outcome::clarify);
  EXPECT_EQ(optionIds(shared), (std::vector<std::string>{"client-onboarding", "client-billing"}));
  // One word of a longer name is not the name.
  EXPECT_NE(decide(m, "The tastings were fun").outcome, Outcome::held);
  EXPECT_NE(decide(m, "Equipment question").outcome, Outcome::routed);
}

TEST(Router, CloseSubjectsAreAskedAboutBestFirst) {
  auto m = model(kCatering);
  // Both equipment subjects fit. At most three candidates are offered, and confidence must not
  // rise down the list.
  auto decision = decide(m, "The equipment in the kitchen and the café both need a service");
  ASSERT_EQ(decision.outcome, Outcome::clarify);
  ASSERT_GE(decision.candidates.size(), 2u);
  ASSERT_LE(decision.candidates.size(), 3u);
  std::vector<std::string> two = {decision.candidates[0].areaId, decision.candidates[1].areaId};
  std::ranges::sort(two);
  EXPECT_EQ(two, (std::vector<std::string>{"cafe-equipment", "equipment"}));
  EXPECT_GE(decision.candidates[0].confidence, decision.candidates[1].confidence);
}

TEST(Router, CompoundsAndMisspellingsFindTheirSubjectButANeighbourWordNeverRoutes) {
  auto de = model({subject("rechnungen", "Rechnungen"), subject("kueche", "Küche"), subject("lager", "Lager")}, "de");
  // The compound "Lieferantenrechnung" contains the subject word, so that subject ranks first.
  auto compound = decide(de, "Die Lieferantenrechnung ist doppelt gekommen");
  ASSERT_FALSE(compound.candidates.empty());
  EXPECT_EQ(compound.candidates[0].areaId, "rechnungen");
  // "Kuchen" (cake) is one letter from "Küche" (kitchen): never delivered there.
  EXPECT_NE(decide(de, "Der Kuchen ist fertig").outcome, Outcome::routed);

  auto en = model(kCatering);
  // The misspelt "marketting" still puts marketing first.
  auto misspelt = decide(en, "The marketting plan for spring");
  ASSERT_FALSE(misspelt.candidates.empty());
  EXPECT_EQ(misspelt.candidates[0].areaId, "marketing");
}

TEST(Router, OneChosenSubjectChangesTheNextDecision) {
  auto m = model({subject("bread", "Brot & Brötchen"), subject("cakes", "Konditorei"), subject("office", "Büro")},
                 "de");
  // Before anything is learned, "Sauerteig" matches no subject and the text is held.
  EXPECT_EQ(decide(m, "Der Sauerteig ist heute zu sauer").outcome, Outcome::held);
  // A learned example carries the item id, its text, the subject, how it got there, and the
  // confidence when the item was routed.
  router::learn(m, {"i1", "Sauerteig für Samstag ansetzen", "bread", ChangeKind::chosen, std::nullopt},
                defaultHost());
  auto after = decide(m, "Der Sauerteig ist heute zu sauer");
  ASSERT_FALSE(after.candidates.empty());
  EXPECT_EQ(after.candidates[0].areaId, "bread");
  // The decision names the past items that supported it.
  EXPECT_EQ(after.pastItemIds, std::vector<std::string>{"i1"});
}

TEST(Router, AMovedItemTeachesItsNewSubjectOnly) {
  auto m = model({subject("bread", "Brot"), subject("cakes", "Konditorei")}, "de");
  // Three items are first learned as routed to bread and then moved to cakes. The move replaces
  // their earlier lesson rather than adding a second one.
  for (std::string id : {"i1", "i2", "i3"})
    router::learn(m, {id, "Hochzeitstorte mit drei Etagen", "bread", ChangeKind::routed, 0.7}, defaultHost());
  for (std::string id : {"i1", "i2", "i3"})
    router::learn(m, {id, "Hochzeitstorte mit drei Etagen", "cakes", ChangeKind::moved, std::nullopt}, defaultHost());
  auto decision = decide(m, "Hochzeitstorte für Samstag");
  ASSERT_FALSE(decision.candidates.empty());
  EXPECT_EQ(decision.candidates[0].areaId, "cakes");
  EXPECT_EQ(optionIds(decision).size(), 1u);  // nothing is left on "bread"

  // Forgetting all three items removes what they taught, so the same text is held again.
  router::forget(m, "i1");
  router::forget(m, "i2");
  router::forget(m, "i3");
  EXPECT_EQ(decide(m, "Hochzeitstorte für Samstag").outcome, Outcome::held);
}

TEST(Router, RoutedItemsThatAreMovedLowerTheConfidenceOfTheirBand) {
  auto m = model(kCatering);
  // Calibration is bucketed by tenths of confidence, so the index is the integer part of
  // confidence times 10.
  const double before = decide(m, "The oven is broken again").confidence;
  for (int i = 0; i < 10; ++i) {
    std::string id = "i" + std::to_string(i);
    router::learn(m, {id, "oven", "equipment", ChangeKind::routed, before}, defaultHost());
    router::learn(m, {id, "oven", "menus", ChangeKind::moved, std::nullopt}, defaultHost());
  }
  // Ten routings that were each moved afterwards leave the band with 10 routed and none kept.
  EXPECT_LT(m.calibration[static_cast<std::size_t>(before * 10)].kept, 1u);
  EXPECT_EQ(m.calibration[static_cast<std::size_t>(before * 10)].routed, 10u);
}

TEST(Router, DecisionsAreDeterministic) {
  const std::vector<router::SeedExample> examples = {{"invoices", "The invoice from the fish supplier looks wrong"}};
  // Two models are built and taught the same way. Their decisions must be equal, and repeating a
  // decision on one model must not change it.
  auto a = model(kCatering, "en", examples), b = model(kCatering, "en", examples);
  for (auto* m : {&a, &b})
    router::learn(*m, {"i1", "Refund the deposit for the party", "invoices", ChangeKind::chosen, std::nullopt},
                  defaultHost());
  for (const char* text : {"Fish invoice is wrong", "client question", "oven and fridge both broken", "nothing"}) {
    EXPECT_EQ(decide(a, text), decide(b, text)) << text;
    EXPECT_EQ(decide(a, text), decide(a, text)) << text;
  }
}

// Kitchen has child subjects, so it is neither a destination in the model nor a candidate, even
// when the text is its name.
TEST(Router, OnlyLeafSubjectsAreDestinations) {
  auto m = model(kCatering);
  for (const auto& s : m.subjects) EXPECT_NE(s.areaId, "kitchen");
  auto decision = decide(m, "Kitchen");
  for (const auto& c : decision.candidates) EXPECT_NE(c.areaId, "kitchen");
}

TEST(RouterRouteResult, DecisionsKeepTheSharedRoutingContract) {
  auto m = model(kCatering);
  // Every owner resolves to "Ana", so the explanation text can be checked exactly.
  auto nameOf = [](std::string_view) { return std::optional<std::string>("Ana"); };
  auto routed = router::routeResult(decide(m, "Need help with marketing"), "Need help with marketing", kCatering,
                                    nameOf, defaultHost());
  EXPECT_EQ(routed.areaId, std::optional<std::string>("marketing"));
  // A routed result meets the deliver threshold. A clarify result falls between the ask and
  // deliver thresholds, and a held result has no area and zero confidence.
  EXPECT_GE(routed.confidence, routing::DELIVER_THRESHOLD);
  EXPECT_EQ(routed.explanation, "Ana owns Marketing.");
  EXPECT_FALSE(routed.clarifyingQuestion);

  auto asked = router::routeResult(decide(m, "Question about a client"), "Question about a client", kCatering,
                                   nameOf, defaultHost());
  ASSERT_TRUE(asked.clarifyingQuestion);
  EXPECT_EQ(asked.clarifyingQuestion->question, "Which subject does this belong to?");
  EXPECT_EQ(asked.clarifyingQuestion->options.size(), 2u);
  EXPECT_GE(asked.confidence, routing::ASK_THRESHOLD);
  EXPECT_LT(asked.confidence, routing::DELIVER_THRESHOLD);
  // The result's type follows the text: the clarify case is a request, and "Anyone around today?"
  // is a question.
  EXPECT_EQ(asked.type, domain::ItemType::request);

  auto held = router::routeResult(decide(m, "Anyone around today?"), "Anyone around today?", kCatering, nameOf,
                                  defaultHost());
  EXPECT_FALSE(held.areaId);
  EXPECT_EQ(held.confidence, 0);
  EXPECT_EQ(held.type, domain::ItemType::question);
}

TEST(CompanyRouters, EachCompanyLearnsItsOwnWorkAndKeepsItWhenItsSubjectsChange) {
  // One router is kept per company id. Each decide call passes the current subjects and the
  // language.
  router::CompanyRouters routers(std::make_shared<router::StemmerSet>());
  std::vector<domain::Area> subjects = {subject("bread", "Brot"), subject("cakes", "Konditorei")};
  const auto& host = defaultHost();
  EXPECT_EQ(routers.decide("c1", "de", subjects, "Sauerteig ansetzen", host).outcome, Outcome::held);
  routers.learn("c1", {"i1", "Der Sauerteig muss heute angesetzt werden", "bread", ChangeKind::chosen, std::nullopt},
                host);
  routers.learn("c1", {"i2", "Sauerteig für Samstag", "bread", ChangeKind::chosen, std::nullopt}, host);
  auto learned = routers.decide("c1", "de", subjects, "Sauerteig ansetzen", host);
  ASSERT_FALSE(learned.candidates.empty());
  EXPECT_EQ(learned.candidates[0].areaId, "bread");
  // Another company learned nothing.
  EXPECT_EQ(routers.decide("c2", "de", subjects, "Sauerteig ansetzen", host).outcome, Outcome::held);
  // A new subject rebuilds the model, which keeps what it learned.
  subjects.push_back(subject("office", "Büro"));
  EXPECT_EQ(routers.decide("c1", "de", subjects, "Sauerteig ansetzen", host), learned);
  // Forgetting both learned items leaves c1 with nothing, and the text is held again.
  routers.forget("c1", "i1");
  routers.forget("c1", "i2");
  EXPECT_EQ(routers.decide("c1", "de", subjects, "Sauerteig ansetzen", host).outcome, Outcome::held);
}
