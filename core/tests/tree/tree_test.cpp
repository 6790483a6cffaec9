#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/domain/tree.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

Area area(std::string id, std::string name, Field<std::string> parent = {}, bool live = true) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = std::move(name);
  a.parentId = std::move(parent);
  if (!live) a.archivedAt = "2025-01-01T00:00:00.000Z";
  return a;
}

std::vector<std::string> ids(const std::vector<Area>& areas) {
  std::vector<std::string> out;
  for (const Area& a : areas) out.push_back(a.id);
  return out;
}

// Sales › Returns › Refunds, Sales › Leads, IT, an archived child of IT, the
// catch-all, and a subject whose parent is gone.
std::vector<Area> company() {
  Area catchAll = area("a_else", "Everything else");
  catchAll.catchAll = true;
  return {area("a_sales", "Sales", nullptr),
          area("a_ret", "Returns", "a_sales"),
          area("a_ref", "Refunds", "a_ret"),
          area("a_leads", "Leads", "a_sales"),
          area("a_it", "IT"),
          area("a_old", "Old printers", "a_it", false),
          catchAll,
          area("a_orphan", "Orphan", "a_gone")};
}

// A chain nine deep: a_1 at depth 1 … a_9 at depth 9 (only reachable by broken data).
std::vector<Area> chain(int n) {
  std::vector<Area> out;
  for (int i = 1; i <= n; ++i)
    out.push_back(area("a_" + std::to_string(i), "L" + std::to_string(i),
                       i == 1 ? Field<std::string>() : Field<std::string>("a_" + std::to_string(i - 1))));
  return out;
}

}  // namespace

TEST(Tree, QueriesIgnoreArchivedChildren) {
  auto areas = company();
  EXPECT_EQ(ids(childrenOf(areas, std::nullopt)), (std::vector<std::string>{"a_sales", "a_it", "a_else"}));
  EXPECT_EQ(ids(childrenOf(areas, "a_sales")), (std::vector<std::string>{"a_ret", "a_leads"}));
  EXPECT_TRUE(isLeaf(areas, "a_it"));  // its only child is archived
  EXPECT_FALSE(isLeaf(areas, "a_ret"));
  EXPECT_EQ(ids(ancestorsOf(areas, "a_ref")), (std::vector<std::string>{"a_sales", "a_ret"}));
  EXPECT_EQ(ids(descendantsOf(areas, "a_sales")), (std::vector<std::string>{"a_ret", "a_leads", "a_ref"}));
  EXPECT_EQ(depthOf(areas, "a_ref"), 3);
  EXPECT_EQ(depthOf(areas, "a_sales"), 1);
}

TEST(Tree, PathsAndLabels) {
  auto areas = company();
  EXPECT_EQ(pathOf(areas, "a_ref"), "Sales \u203A Returns \u203A Refunds");
  EXPECT_EQ(subjectPath(areas, "a_ref", "/"), "Sales/Returns/Refunds");
  EXPECT_EQ(parentPathOf(areas, "a_ref"), "Sales \u203A Returns");
  EXPECT_EQ(parentPathOf(areas, "a_sales"), "");
  // A parent that names no subject reads as the top level.
  EXPECT_EQ(pathOf(areas, "a_orphan"), "Orphan");
  EXPECT_EQ(pathOf(areas, "a_missing"), "");
}

TEST(Tree, BrokenTreesGiveFiniteAnswers) {
  std::vector<Area> loop = {area("a_x", "X", "a_y"), area("a_y", "Y", "a_x"), area("a_z", "Z", "a_x")};
  EXPECT_EQ(ids(ancestorsOf(loop, "a_x")), (std::vector<std::string>{"a_y"}));
  EXPECT_EQ(pathOf(loop, "a_z"), "Y \u203A X \u203A Z");
  EXPECT_EQ(ids(descendantsOf(loop, "a_x")), (std::vector<std::string>{"a_y", "a_z"}));
  auto totals = rollup(loop, [](const std::string&) { return 1.0; });
  EXPECT_EQ(totals.size(), 3u);
  for (const auto& [id, total] : totals) EXPECT_LE(total, 3.0) << id;
  // The ancestor chain stops at the depth limit.
  auto deep = chain(12);
  EXPECT_EQ(ancestorsOf(deep, "a_12").size(), static_cast<std::size_t>(SUBJECT_DEPTH_LIMIT));
  EXPECT_EQ(ancestorsOf(deep, "a_12").front().id, "a_4");
}

TEST(Tree, RollupAddsLiveChildrenOnce) {
  auto areas = company();
  auto totals = rollup(areas, [](const std::string& id) { return id == "a_old" ? 100.0 : id == "a_ref" ? 5.0 : 1.0; });
  EXPECT_EQ(totals["a_sales"], 1 + 1 + 5 + 1);
  EXPECT_EQ(totals["a_ret"], 6);
  EXPECT_EQ(totals["a_it"], 1);  // the archived child's figure does not climb
  EXPECT_FALSE(totals.contains("a_old"));
}

TEST(Tree, LeavesInPathOrder) {
  auto areas = company();
  areas.push_back(area("a_acc", "accounts", "a_sales"));
  Area hiding = area("a_hr", "HR");
  hiding.hasHiddenChildren = true;
  areas.push_back(hiding);
  // Nested subjects by parent path first, then the top level; names by locale.
  EXPECT_EQ(ids(leafSubjects(areas, defaultHost(), "en")),
            (std::vector<std::string>{"a_acc", "a_leads", "a_ref", "a_else", "a_it", "a_orphan"}));
  auto all = byPath(areas, defaultHost(), "en");
  EXPECT_EQ(all.back().id, "a_sales");
}

TEST(Tree, ParentChoicesKeepRoomForTheMovingSubtree) {
  auto areas = chain(7);
  // a_s with a child and a grandchild: height 3, so candidates must sit at depth 5 or less.
  areas.push_back(area("a_s", "S"));
  areas.push_back(area("a_s1", "S1", "a_s"));
  areas.push_back(area("a_s2", "S2", "a_s1"));
  Area catchAll = area("a_else", "Everything else");
  catchAll.catchAll = true;
  areas.push_back(catchAll);
  areas.push_back(area("a_gone", "Gone", nullptr, false));

  auto moving = ids(parentChoices(areas, "a_s", defaultHost(), "en"));
  EXPECT_EQ(moving, (std::vector<std::string>{"a_1", "a_2", "a_3", "a_4", "a_5"}));
  // A new subject has height 1: anything down to depth 7.
  auto fresh = ids(parentChoices(areas, std::nullopt, defaultHost(), "en"));
  EXPECT_EQ(fresh.size(), 10u);
  EXPECT_EQ(std::ranges::count(fresh, "a_7"), 1);
  EXPECT_EQ(std::ranges::count(fresh, "a_else"), 0);
  EXPECT_EQ(std::ranges::count(fresh, "a_gone"), 0);
  // A leaf moves anywhere but into itself.
  auto leaf = ids(parentChoices(areas, "a_s2", defaultHost(), "en"));
  EXPECT_EQ(std::ranges::count(leaf, "a_s2"), 0);
  EXPECT_EQ(std::ranges::count(leaf, "a_s1"), 1);
}
