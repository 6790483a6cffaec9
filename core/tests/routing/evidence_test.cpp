/*
 * Checks the example store behind learned routing: selectRoutingExamples picks stored examples
 * that resemble a request, scopedRoutingExamples narrows a store to one company's recent lessons
 * on active subjects, and recordRoutingExample merges a new lesson into a store. Results are
 * compared as ordered lists of source ids, so each assertion checks both which examples survive
 * and how they are sorted. kNow fixes the clock for the recency and expiry checks.
 */
#include <gtest/gtest.h>

#include "routing/routing_test_support.hpp"
#include "veltrin/routing/evidence.hpp"

using namespace veltrin;
using namespace veltrin::routing;
using routing_test::example;

namespace {

// Reduces a result to its source ids in order, so one EXPECT_EQ checks membership and ordering
// together.
std::vector<std::string> sources(const std::vector<domain::RoutingExample>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.sourceId);
  return out;
}

constexpr std::int64_t kNow = 1'765'800'000'000;  // 2025-12-15T12:00:00Z

}  // namespace

TEST(SelectRoutingExamples, BestOfEachSubjectFirst) {
  std::vector<domain::RoutingExample> examples = {
      example("a1", "A", "printer toner order"),
      example("a2", "A", "printer toner order paper"),
      example("none", "C", "holiday party"),
      example("b1", "B", "printer cables"),
  };
  auto chosen = selectRoutingExamples("printer toner order", examples, defaultHost());
  // a1 matches exactly and leads; b1, the best of subject B, comes before A's weaker a2; "none"
  // shares no words and is dropped.
  EXPECT_EQ(sources(chosen), (std::vector<std::string>{"a1", "b1", "a2"}));

  // Empty texts have an empty union: no division by zero, nothing selected.
  EXPECT_TRUE(selectRoutingExamples("", {example("e", "A", "")}, defaultHost()).empty());

  std::vector<domain::RoutingExample> many;
  // Thirty identical matches; the size check only exercises the cap while ROUTING_CONTEXT_LIMIT
  // stays below 30.
  for (int i = 0; i < 30; ++i) many.push_back(example("s" + std::to_string(i), "A", "printer toner"));
  EXPECT_EQ(selectRoutingExamples("printer toner", many, defaultHost()).size(), ROUTING_CONTEXT_LIMIT);
}

TEST(ScopedRoutingExamples, CompanyRecentLatestActiveNewestFirst) {
  std::vector<domain::RoutingExample> examples = {
      example("s1", "A", "first lesson", "2025-12-01T00:00:00.000Z"),
      example("s1", "B", "corrected lesson", "2025-12-02T00:00:00.000Z"),
      example("s2", "A", "other company", "2025-12-03T00:00:00.000Z", "c2"),
      example("s3", "A", "too old", "2025-09-01T00:00:00.000Z"),
      example("s4", "A", "future", "2025-12-20T00:00:00.000Z"),
      example("s5", "Z", "inactive subject", "2025-12-04T00:00:00.000Z"),
      example("s6", "A", "newest", "2025-12-05T00:00:00.000Z"),
      example("s7", "A", "unparsable", "soon"),
  };
  // s2 is another company, s3 is too old, s4 lies after kNow, s5's subject is not active and s7's
  // time cannot be parsed, which leaves s6 and s1 sorted newest first.
  auto scoped = scopedRoutingExamples(examples, "c1", {"A", "B"}, kNow, std::nullopt, defaultHost());
  EXPECT_EQ(sources(scoped), (std::vector<std::string>{"s6", "s1"}));
  // Of s1's two lessons, the later one (subject B) is kept.
  EXPECT_EQ(scoped[1].areaId, "B");

  // With a request text, the ones like it.
  auto forText = scopedRoutingExamples(examples, "c1", {"A", "B"}, kNow, std::string("corrected"), defaultHost());
  EXPECT_EQ(sources(forText), (std::vector<std::string>{"s1"}));
}

TEST(RecordRoutingExample, ReplacesExpiresAndKeepsNewerLessons) {
  std::vector<domain::RoutingExample> stored = {
      example("s1", "B", "newer lesson", "2025-12-10T00:00:00.000Z"),
      example("s2", "A", "expired", "2025-08-01T00:00:00.000Z"),
      example("s3", "A", "other company", "2025-01-01T00:00:00.000Z", "c2"),
  };
  // An older lesson for an item whose newer lesson is stored changes nothing.
  auto unchanged = recordRoutingExample(stored, example("s1", "A", "older", "2025-12-01T00:00:00.000Z"), kNow);
  // The store comes back equal, so a stale lesson can be ignored without any other change.
  EXPECT_EQ(unchanged, stored);

  auto updated = recordRoutingExample(stored, example("s1", "C", "newest", "2025-12-11T00:00:00.000Z"), kNow);
  // s2 has expired and drops out, while s3 from another company is kept despite its older time and
  // comes before the replaced s1.
  EXPECT_EQ(sources(updated), (std::vector<std::string>{"s3", "s1"}));
  EXPECT_EQ(updated[1].areaId, "C");

  // Bodies are cut to 4000 UTF-16 code units without splitting a character.
  std::string longBody = std::string(3999, 'x') + "😀tail";
  auto cut = recordRoutingExample({}, example("s9", "A", longBody, "2025-12-11T00:00:00.000Z"), kNow);
  EXPECT_EQ(cut[0].body, std::string(3999, 'x'));

  // Times compare as instants: half a second later is newer, whatever the text says.
  std::vector<domain::RoutingExample> plain = {example("s1", "B", "plain", "2025-12-10T10:00:00Z")};
  // As plain text "00Z" sorts after "00.500Z" because 'Z' is greater than '.', so only a parsed
  // comparison makes this one newer.
  auto later = recordRoutingExample(plain, example("s1", "C", "later", "2025-12-10T10:00:00.500Z"), kNow);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].areaId, "C");
  auto sorted = recordRoutingExample({example("s2", "B", "b", "2025-12-10T10:00:00Z")},
                                     example("s3", "C", "c", "2025-12-10T10:00:00.500Z"), kNow);
  EXPECT_EQ(sources(sorted), (std::vector<std::string>{"s3", "s2"}));

  std::vector<domain::RoutingExample> full;
  for (int i = 0; i < 205; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2025-12-%02dT%02d:%02d:00.000Z", 1 + i / 100, (i / 60) % 24, i % 60);
    // Each time is later than the one before it: days roll over at i = 100 and hour and minute
    // rise within a day. The size check needs ROUTING_STORE_LIMIT below 205.
    full = recordRoutingExample(std::move(full), example("s" + std::to_string(i), "A", "x", at), kNow);
  }
  EXPECT_EQ(full.size(), ROUTING_STORE_LIMIT);
  EXPECT_EQ(full.front().sourceId, "s204");
}
