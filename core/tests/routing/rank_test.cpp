#include <gtest/gtest.h>

#include "routing/routing_test_support.hpp"
#include "veltrin/routing/rank.hpp"

using namespace veltrin;
using namespace veltrin::routing;
using routing_test::area;
using routing_test::completion;
using routing_test::example;

namespace {

const RankedSubject& find(const std::vector<RankedSubject>& ranked, std::string_view id) {
  for (const auto& s : ranked)
    if (s.areaId == id) return s;
  ADD_FAILURE() << "no subject " << id;
  static const RankedSubject none;
  return none;
}

}  // namespace

TEST(SemanticRank, WordsAndMeaning) {
  const Host& host = defaultHost();
  struct Case {
    const char* body;
    domain::Area subject;
    double score;
    RankReason reason;
  } cases[] = {
      // A one-word name used in the request: clears the delivery threshold.
      {"need help with marketing", area("m", "Marketing"), 0.85, RankReason::words},
      // A multi-word name written out.
      {"question on the marketing budget", area("mb", "Marketing Budget"), 1.0, RankReason::words},
      // Every token of the term matched, in any order.
      {"the budget for marketing", area("mb", "Marketing Budget"), 1.0, RankReason::words},
      // A shared concept without the words: meaning.
      {"we got a new invoice", area("b", "Billing"), 0.92, RankReason::meaning},
      // Final s: "mailers" finds the alias "mailer".
      {"the mailers are late", area("p", "Post", {"mailer"}), 0.85, RankReason::words},
      // A short word keeps its s: "kits" is not "kit".
      {"new kits arrived", area("k", "Kit"), 0.0, RankReason::words},
      // A distinctive lead word: names lead with their identity.
      {"question about northwind", area("n", "Northwind Trading Partner"), 0.70, RankReason::words},
      // A generic word from the middle of a name earns only its share.
      {"partner question", area("n", "Northwind Trading Partner"), 1.0 / 3.0, RankReason::words},
      // A brand label and "label name" are terms too.
      {"acme", [] { auto a = area("s", "Shop"); a.brand = std::string("Acme"); return a; }(), 0.85,
       RankReason::words},
      {"the acme shop", [] { auto a = area("s", "Shop"); a.brand = std::string("Acme"); return a; }(), 1.0,
       RankReason::words},
      // A subject named "IT" and the word "it": read literally, "it" is a stop
      // word but the clean text still holds it.
      {"can you fix it", area("it", "IT"), 0.85, RankReason::words},
  };
  for (const auto& c : cases) {
    auto ranked = semanticRank(c.body, {c.subject}, {}, host);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_DOUBLE_EQ(ranked[0].score, c.score) << c.body;
    EXPECT_EQ(ranked[0].reason, c.reason) << c.body;
    EXPECT_FALSE(ranked[0].conflicting) << c.body;
  }
}

TEST(SemanticRank, EachTermTokenCountsOnce) {
  const Host& host = defaultHost();
  // Two spellings of one word used to count twice (1.38 on "Ads budget").
  EXPECT_DOUBLE_EQ(scoreArea("budget budgett ads", area("a", "Ads budget"), {}, host), 1.0);
  // "marketing marketting" is not "Marketing Budget": only the lead counts.
  EXPECT_DOUBLE_EQ(scoreArea("marketing marketting", area("mb", "Marketing Budget"), {}, host), 0.70);
}

TEST(SemanticRank, NegationCapsEverySubject) {
  const Host& host = defaultHost();
  auto ranked = semanticRank("do not send marketing mail", {area("m", "Marketing"), area("o", "Office")},
                             {example("s1", "o", "send marketing mail")}, host);
  EXPECT_EQ(ranked[0].areaId, "m");
  EXPECT_DOUBLE_EQ(ranked[0].score, 0.60);
  EXPECT_TRUE(ranked[0].conflicting);
  EXPECT_FALSE(ranked[0].evidenceConflict);
  // No learned evidence is used for a negated request.
  EXPECT_EQ(find(ranked, "o").score, 0.0);
  EXPECT_TRUE(find(ranked, "o").conflicting);
}

TEST(SemanticRank, LearnedEvidence) {
  const Host& host = defaultHost();
  const std::string request = "order printer toner paper staples folders";

  // One clear lesson overrides a name match, which is held at 0.35.
  auto decisive = semanticRank(request, {area("o", "Office"), area("p", "Printer")},
                               {example("s1", "o", request)}, host);
  EXPECT_EQ(decisive[0].areaId, "o");
  EXPECT_DOUBLE_EQ(decisive[0].score, 0.76 + 0.22 * 1.0);
  EXPECT_EQ(decisive[0].reason, RankReason::learned);
  EXPECT_DOUBLE_EQ(decisive[1].score, 0.35);
  EXPECT_FALSE(decisive[0].conflicting);

  // Two lessons 0.10 apart (similarity 1 and 6/11) conflict.
  auto conflict = semanticRank(
      request, {area("o", "Office"), area("u", "Purchasing")},
      {example("s1", "o", request),
       example("s2", "u", request + " cables screens mice monitors chairs")},
      host);
  for (const auto& s : conflict) {
    EXPECT_TRUE(s.conflicting && s.evidenceConflict) << s.areaId;
    EXPECT_DOUBLE_EQ(s.score, 0.60) << s.areaId;
    EXPECT_EQ(s.reason, RankReason::learned);
  }

  // A lesson sharing only a concept may not override a strong name match.
  auto conceptOnly = semanticRank("invoice", {area("f", "Finance"), area("i", "Invoices")},
                              {example("s1", "f", "faktura")}, host);
  EXPECT_TRUE(conceptOnly[0].evidenceConflict);
  EXPECT_DOUBLE_EQ(conceptOnly[0].score, 0.60);

  // One generic word in common teaches nothing.
  auto generic = semanticRank("the printer is jammed again", {area("u", "Purchasing")},
                              {example("s1", "u", "printer")}, host);
  EXPECT_EQ(generic[0].score, 0.0);
  EXPECT_EQ(generic[0].reason, RankReason::words);

  // A negated lesson teaches nothing either.
  auto negated = semanticRank(request, {area("u", "Purchasing")}, {example("s1", "u", "never " + request)}, host);
  EXPECT_EQ(negated[0].score, 0.0);
}

TEST(SemanticRank, FinishedWork) {
  const Host& host = defaultHost();
  const std::string request = "order printer toner paper today";
  std::vector<domain::RoutingExample> finished = {completion("s1", "o", "order printer toner paper"),
                                                  completion("s2", "o", "order printer toner paper please"),
                                                  completion("s3", "o", "order printer toner paper cables")};
  auto supported = semanticRank(request, {area("o", "Office"), area("x", "Sales")}, finished, host);
  EXPECT_EQ(supported[0].areaId, "o");
  EXPECT_DOUBLE_EQ(supported[0].score, 0.76 + 0.06 * 1.0);
  EXPECT_EQ(supported[0].reason, RankReason::completed);
  EXPECT_FALSE(supported[0].conflicting);

  // Two examples are not enough.
  auto thin = semanticRank(request, {area("o", "Office")}, {finished[0], finished[1]}, host);
  EXPECT_EQ(thin[0].score, 0.0);

  // Support for two subjects makes every subject conflicting.
  auto both = finished;
  for (auto e : finished) {
    e.sourceId += "b";
    e.areaId = "x";
    both.push_back(e);
  }
  for (const auto& s : semanticRank(request, {area("o", "Office"), area("x", "Sales")}, both, host)) {
    EXPECT_TRUE(s.conflicting && s.evidenceConflict);
    EXPECT_DOUBLE_EQ(s.score, 0.60);
  }

  // A current name match of 0.65 or more is never second-guessed by finished work.
  auto named = semanticRank("order printer toner paper office", {area("o", "Office"), area("x", "Sales")},
                            {completion("t1", "x", "order printer toner paper office"),
                             completion("t2", "x", "order printer toner paper office"),
                             completion("t3", "x", "order printer toner paper office")},
                            host);
  EXPECT_EQ(named[0].areaId, "o");
  EXPECT_EQ(find(named, "x").score, 0.0);
}

TEST(SemanticRank, TiesBySubjectId) {
  auto ranked = semanticRank("marketing", {area("m2", "Marketing"), area("m10", "Marketing"), area("a", "Sales")},
                             {}, defaultHost());
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].areaId, "m10");
  EXPECT_EQ(ranked[1].areaId, "m2");
  EXPECT_EQ(ranked[2].areaId, "a");
}

TEST(RoutingSimilarity, NeedsTwoWordsAndNoNegation) {
  const Host& host = defaultHost();
  EXPECT_DOUBLE_EQ(routingSimilarity("order printer toner", "order printer toner", host), 1.0);
  EXPECT_DOUBLE_EQ(routingSimilarity("order printer toner", "order printer paper", host), 2.0 / 4.0);
  EXPECT_EQ(routingSimilarity("order printer", "printer jammed", host), 0.0);
  EXPECT_EQ(routingSimilarity("invoice payment", "faktura betalning", host), 0.0);  // concepts, no words
  EXPECT_EQ(routingSimilarity("do not order printer toner", "order printer toner", host), 0.0);
}

TEST(SimilarWork, ConceptTwoWordsOrOneWordOfAShortText) {
  const Host& host = defaultHost();
  EXPECT_TRUE(similarWork("new invoice from Acme", "faktura", host));
  EXPECT_TRUE(similarWork("order printer toner soon", "printer toner empty again", host));
  EXPECT_TRUE(similarWork("printer", "the printer on floor three is jammed", host));
  EXPECT_FALSE(similarWork("printer jammed on floor three", "printer toner order for office", host));
  EXPECT_FALSE(similarWork("", "", host));
}
