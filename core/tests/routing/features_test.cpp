#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/routing/features.hpp"

using namespace veltrin;
using namespace veltrin::routing;
using Tokens = std::vector<std::string>;

TEST(RoutingFeatures, CleanTextConceptsWordsAndNegation) {
  const Host& host = defaultHost();
  auto f = features("Need help with Marketing {name} [the link]\nför FAKTUROR & Google Ads, mailers!", host);
  EXPECT_EQ(f.clean, "need help with marketing for fakturor google ads mailers");
  // Concept tags first (table order), then words; stop words and short words gone.
  EXPECT_EQ(f.tokens, (Tokens{"@advertising", "@billing", "marketing", "mailer"}));
  EXPECT_FALSE(f.negated);

  // "google ads" is cut whole before "ads" is tried, so "google" is not a word.
  EXPECT_EQ(features("google ads spend", host).tokens, (Tokens{"@advertising", "spend"}));
  // Accents and compatibility forms fold away; Swedish and Spanish aliases match.
  EXPECT_EQ(features("Anställning av ny säljare", host).tokens, (Tokens{"@hiring", "saljare"}));
  EXPECT_EQ(features("Facturación pendiente", host).tokens, (Tokens{"@billing", "pendiente"}));
  EXPECT_EQ(features("ｉｎｖｏｉｃｅ", host).tokens, (Tokens{"@billing"}));

  // The final-s rule: only words longer than four characters lose it.
  EXPECT_EQ(features("mailers kits heads bus", host).tokens, (Tokens{"mailer", "kits", "head", "bus"}));
  // Braces and brackets: shortest span, across lines.
  EXPECT_EQ(features("{a\nb} keep [x] this [y", host).clean, "keep this y");
}

TEST(RoutingFeatures, NegationIsAWholeWord) {
  const Host& host = defaultHost();
  for (const char* text : {"do not pay", "No invoices", "never again", "without receipt", "betala inte",
                           "ej klart", "aldrig", "utan kvitto", "sin factura", "nunca pagado"})
    EXPECT_TRUE(features(text, host).negated) << text;
  for (const char* text : {"nothing to do", "notes", "sinful", "knot"}) EXPECT_FALSE(features(text, host).negated) << text;
}

TEST(TokenCloseness, OneEditOnFiveCharacters) {
  struct Case {
    const char* a;
    const char* b;
    bool close;
  } cases[] = {
      {"marketing", "marketting", true}, {"budget", "budgett", true},  {"mailer", "mailers", true},
      {"kundservice", "kundserv1ce", true}, {"plans", "plant", true},   {"plan", "plat", false},
      {"budget", "budgeted", false},     {"abcde", "abcde", true},     {"abc", "abc", true},
      {"@billing", "@billing", true},    {"@billing", "@billinq", false}, {"cafe", "café", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tokensClose(c.a, c.b), c.close) << c.a << " / " << c.b;
}

TEST(TokenOverlap, EachTokenOfTheOtherSetMatchesOnce) {
  EXPECT_EQ(overlap({"budget", "budgett", "@advertising"}, {"@advertising", "budget"}),
            (Tokens{"budget", "@advertising"}));
  // The misspelling first in the request still leaves the exact word its match.
  EXPECT_EQ(overlap({"budgett", "budget"}, {"budget"}), (Tokens{"budget"}));
  // The largest matching: "plant" can take "plans" so "plane" keeps "plane".
  EXPECT_EQ(overlap({"plant", "plane"}, {"plane", "plans"}), (Tokens{"plant", "plane"}));
  EXPECT_EQ(unionSize({}, {}), 1u);
  EXPECT_EQ(unionSize({"a", "b"}, {"b", "c"}), 3u);
}

// Large token sets find their partners through an index; the matching must be
// the one that comparing every pair gives.
TEST(TokenOverlap, LargeSetsMatchAsPairwiseComparisonDoes) {
  // Numbers written three times over: two of them differ by three edits or more.
  auto thrice = [](int n) { return std::to_string(n) + "-" + std::to_string(n) + "-" + std::to_string(n); };
  Tokens a, b;
  for (int i = 0; i < 400; ++i) {
    a.push_back(thrice(i * 7));
    b.push_back(thrice(i * 5));
  }
  a.push_back("marketing");
  b.push_back("marketting");
  a.push_back("kundtjänst");
  b.push_back("kundtjänsten");  // two edits: not close
  a.push_back("fakturor");
  b.push_back("fakturör");
  a.push_back("@billing");
  b.push_back("@billing");
  // Reference: every pair, as the small-set path does.
  std::vector<std::string> expected;
  for (const auto& x : a)
    if (std::ranges::any_of(b, [&](const std::string& y) { return tokensClose(x, y); })) expected.push_back(x);
  auto common = overlap(a, b);
  // Every token here has at most one partner, so the matching keeps each that has one.
  EXPECT_EQ(common, expected);
  EXPECT_NE(std::ranges::find(common, "marketing"), common.end());
  EXPECT_NE(std::ranges::find(common, "fakturor"), common.end());
  EXPECT_EQ(std::ranges::find(common, "kundtjänst"), common.end());
  const auto equal = std::ranges::count_if(a, [&](const std::string& x) { return std::ranges::find(b, x) != b.end(); });
  EXPECT_EQ(unionSize(a, b), a.size() + b.size() - static_cast<std::size_t>(equal));
}

TEST(RoutingFeatures, RepeatedWordsCountOnce) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "invoice" + std::to_string(i % 150) + " ";
  auto f = features(text, defaultHost());
  EXPECT_EQ(f.tokens.size(), 150u);
  EXPECT_EQ(f.tokens.front(), "invoice0");
  EXPECT_EQ(f.tokens.back(), "invoice149");
}
