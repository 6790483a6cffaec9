/*
 * Checks the top-level routing decision: classify picks an item type, and route ranks the leaf
 * subjects, then fills in the chosen subject, its owner, a confidence, an explanation and, for
 * close or conflicting results, a clarifying question. Every route call goes through routeOf,
 * which supplies one fixed owner-name lookup and the default host, so results differ only by body,
 * subjects and optional learning.
 */
#include <gtest/gtest.h>

#include "routing/routing_test_support.hpp"
#include "veltrin/routing/route.hpp"

using namespace veltrin;
using namespace veltrin::routing;
using domain::ItemType;
using routing_test::area;
using routing_test::example;

namespace {

// Only p1 has a name; an owner this lookup cannot name is shown as "someone" in the explanation.
std::optional<std::string> names(std::string_view id) {
  if (id == "p1") return "Ana";
  return std::nullopt;
}

// Learning defaults to none, so without it only subject names and brands can score.
RouteResult routeOf(std::string_view body, const std::vector<domain::Area>& areas,
                    std::optional<Learning> learning = std::nullopt) {
  return route(body, areas, names, learning, defaultHost());
}

}  // namespace

TEST(Classify, FirstRuleThatMatches) {
  struct Case {
    const char* body;
    ItemType type;
  } cases[] = {
      {"FYI: the office is closed", ItemType::fyi},
      {"  fyi the office is closed?", ItemType::fyi},
      {"Heads up, new prices", ItemType::fyi},
      {"Para información: cerramos el lunes", ItemType::fyi},
      {"fyinal thing", ItemType::request},
      {"We must decide on the logo", ItemType::decision},
      {"Beslut om lokaler", ItemType::decision},
      {"Should we move the meeting", ItemType::decision},
      {"Blue or green logo?", ItemType::decision},
      {"Orange logo?", ItemType::question},
      {"The decisions are made", ItemType::request},
      {"Where are the keys", ItemType::question},
      {"Is the printer fixed", ItemType::question},
      {"Island trip planning", ItemType::request},
      {"Order more toner", ItemType::request},
      // The type words of the other languages.
      {"Entscheidung: das neue Logo", ItemType::decision},
      {"Decyzja: nowe logo", ItemType::decision},
      {"Décision\u00a0: le nouveau logo", ItemType::decision},
      {"Sollen wir umziehen", ItemType::decision},
      {"Blau oder grün?", ItemType::decision},
      {"Zur Info: das Büro ist zu", ItemType::fyi},
      {"Do wiadomości: biuro zamknięte", ItemType::fyi},
      {"¿Dónde están las llaves", ItemType::question},
      {"Kiedy jest spotkanie", ItemType::question},
      {"Meet at 5 o'clock?", ItemType::question},
  };
  // The cases pin whole-word matching ("fyinal", "Island" and "decisions" stay requests) and that
  // a question offering a choice with "or" counts as a decision.
  for (const auto& c : cases) EXPECT_EQ(classify(c.body, defaultHost()), c.type) << c.body;
}

TEST(Route, DeliversAClearMatch) {
  auto r = routeOf("need help with marketing", {area("m", "Marketing"), area("s", "Sales", {}, "p2")});
  EXPECT_EQ(r.type, ItemType::request);
  EXPECT_EQ(r.areaId, "m");
  EXPECT_EQ(r.ownerId, "p1");
  EXPECT_EQ(r.fallbackId, std::nullopt);
  EXPECT_EQ(r.dueAt, std::nullopt);
  // The due date is flagged as inferred even when none is found.
  EXPECT_TRUE(r.dueIsInferred);
  // Margin 0.85 → min(1, 1.7) = 1: confidence 0.85 × 1.
  EXPECT_DOUBLE_EQ(r.confidence, 0.85);
  EXPECT_GE(r.confidence, DELIVER_THRESHOLD);
  EXPECT_EQ(r.explanation, "Ana owns Marketing.");
  EXPECT_FALSE(r.clarifyingQuestion);
}

TEST(Route, OnlyLeavesAreDestinations) {
  auto parent = area("sales", "Sales");
  auto child = area("returns", "Returns", {}, "p2");
  child.parentId = std::string("sales");
  auto hidden = area("hidden", "Sales Leads");
  hidden.hasHiddenChildren = true;
  auto archived = area("old", "Sales Archive");
  archived.archivedAt = std::string("2026-01-01T00:00:00.000Z");
  // Sales has a child, Sales Leads hides children and Sales Archive is archived; Returns shares no
  // words with the request, so no subject can be chosen.
  auto r = routeOf("sales question", {parent, child, hidden, archived});
  EXPECT_EQ(r.areaId, std::nullopt);
  EXPECT_EQ(r.confidence, 0.0);
  EXPECT_EQ(r.explanation, "");
  EXPECT_EQ(r.type, ItemType::request);

  // With its only child archived, the parent is a leaf again.
  child.archivedAt = std::string("2026-01-01T00:00:00.000Z");
  // The archived child no longer counts, so Sales becomes a destination.
  EXPECT_EQ(routeOf("sales question", {parent, child}).areaId, "sales");
}

TEST(Route, NearTieAsksWithAtMostFourOptions) {
  std::vector<domain::Area> areas;
  for (const char* id : {"m5", "m4", "m3", "m2", "m1"}) areas.push_back(area(id, "Marketing", {}, ""));
  // Five equal scores leave a margin of 0, giving 0.85 × 0.55 = 0.4675; ties go by id, so m1 leads
  // and m5 falls outside the four options.
  auto r = routeOf("marketing", areas);
  // Margin 0: 0.85 × 0.55.
  EXPECT_DOUBLE_EQ(r.confidence, 0.85 * 0.55);
  EXPECT_EQ(r.areaId, "m1");
  EXPECT_EQ(r.ownerId, std::nullopt);
  EXPECT_EQ(r.explanation, "someone owns Marketing.");
  ASSERT_TRUE(r.clarifyingQuestion);
  EXPECT_EQ(r.clarifyingQuestion->question, "Which subject does this belong to?");
  ASSERT_EQ(r.clarifyingQuestion->options.size(), 4u);
  EXPECT_EQ(r.clarifyingQuestion->options[0].areaId, "m1");
  EXPECT_EQ(r.clarifyingQuestion->options[3].areaId, "m4");
  EXPECT_EQ(r.clarifyingQuestion->options[0].label, "Marketing");

  // Below the ask threshold nothing is asked.
  auto low = routeOf("partner question", {area("a", "Northwind Trading Partner"), area("b", "Southwind Trading Partner")});
  EXPECT_LT(low.confidence, ASK_THRESHOLD);
  EXPECT_FALSE(low.clarifyingQuestion);
}

TEST(Route, NegationAndConflictGiveHalfConfidence) {
  auto negated = routeOf("do not do the marketing now", {area("m", "Marketing")});
  EXPECT_EQ(negated.areaId, "m");
  // Negation caps the score, and route reports a flat 0.5.
  EXPECT_EQ(negated.confidence, 0.5);
  EXPECT_FALSE(negated.clarifyingQuestion);  // one subject scores above 0

  const std::string request = "order printer toner paper staples folders";
  Learning learning{"c1",
                    {example("s1", "o", request),
                     example("s2", "u", request + " cables screens mice monitors chairs")},
                    1'765'800'000'000};  // 2025-12-15
  // Both lessons share one time inside the recent window, so both count and contradict each other.
  learning.examples[0].updatedAt = learning.examples[1].updatedAt = "2025-12-10T09:00:00.000Z";
  auto conflict = routeOf(request, {area("o", "Office"), area("u", "Purchasing")}, learning);
  EXPECT_EQ(conflict.confidence, 0.5);
  EXPECT_LT(conflict.confidence, DELIVER_THRESHOLD);  // the local workspace holds it
  ASSERT_TRUE(conflict.clarifyingQuestion);
  EXPECT_EQ(conflict.clarifyingQuestion->options.size(), 2u);
  // The learned-choice sentence comes before the usual owner sentence.
  EXPECT_EQ(conflict.explanation, "Matched your company's previous subject choices. Ana owns Office.");
}

TEST(Route, LearningIsScopedToTheCompanyAndRecentExamples) {
  const std::string request = "order printer toner paper";
  const std::int64_t now = 1'765'800'000'000;  // 2025-12-15T12:00:00Z
  auto lesson = example("s1", "o", request, "2025-12-10T09:00:00.000Z");
  auto areas = std::vector{area("o", "Office"), area("x", "Sales")};

  auto taught = routeOf(request, areas, Learning{"c1", {lesson}, now});
  EXPECT_EQ(taught.areaId, "o");
  // One matching lesson scores 0.76 + 0.22 = 0.98, and with no rival the full margin keeps it.
  EXPECT_DOUBLE_EQ(taught.confidence, 0.98);

  for (auto other : {example("s1", "o", request, "2025-12-10T09:00:00.000Z", "c2"),
                     example("s1", "o", request, "2025-08-01T09:00:00.000Z"),
                     example("s1", "o", request, "2025-12-16T09:00:00.000Z"),
                     example("s1", "o", request, "yesterday")})
    EXPECT_EQ(routeOf(request, areas, Learning{"c1", {other}, now}).areaId, std::nullopt) << other.updatedAt;
}
