// The checklist's rows and finishing, and the growing tree's coordinates.
#include <gtest/gtest.h>

#include "veltrin/onboarding/checklist.hpp"
#include "veltrin/onboarding/tree.hpp"

using namespace veltrin;
using namespace veltrin::onboarding;

namespace {

TEST(Checklist, RowsShownAndTheFirstOpenOne) {
  ChecklistFacts local{.mayManage = true};
  ChecklistView view = checklistView(startChecklist(false), local);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.rows, (std::vector<std::string>{"invite", "subjects", "delivery", "computer"}));
  EXPECT_EQ(view.openRow, "invite");

  ChecklistFacts joined = local;
  joined.talksOffered = joined.otherJoined = joined.hasSession = true;
  EXPECT_EQ(checklistView(startChecklist(true), joined).rows.size(), 6u);
  EXPECT_EQ(checklistView(startChecklist(true), joined).openRow, "invite");

  ChecklistState state = startChecklist(false);
  state.done = {"invite"};
  EXPECT_EQ(checklistView(state, joined).openRow, "subjects");  // never talk
  EXPECT_FALSE(checklistView(std::nullopt, local).shown);
  ChecklistFacts filtering = local;
  filtering.filtering = true;
  EXPECT_FALSE(checklistView(startChecklist(false), filtering).shown);
  state.dismissed = true;
  EXPECT_FALSE(checklistView(state, local).shown);
}

TEST(Checklist, FinishedOnceWhenTheRequiredRowsAreDone) {
  Marked m = markDone(startChecklist(true), "invite");
  EXPECT_TRUE(m.justFinished);
  EXPECT_TRUE(m.state.finished);
  Marked again = markDone(m.state, "computer");
  EXPECT_FALSE(again.justFinished);
  EXPECT_EQ(markDone(startChecklist(false), "nonsense").state, startChecklist(false));
  auto parsed = checklistFromJson(toJson(again.state));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, again.state);
  EXPECT_TRUE(checklistView(m.state, {.mayManage = true}).shown);  // the computer row is still open
  EXPECT_FALSE(checklistView(again.state, {.mayManage = true}).shown);  // every visible row done
}

TEST(Tree, WideParentsCentredOnChildrenAndBranchesApart) {
  std::vector<TreeEntry> entries = {{"brand", std::nullopt}, {"a", "brand"}, {"b", "brand"}, {"c", std::nullopt},
                                    {"orphan", "missing"}};
  TreeLayout layout = wideLayout(entries);
  ASSERT_EQ(layout.entries.size(), 5u);
  const PlacedEntry& brand = layout.entries[0];
  const PlacedEntry& a = layout.entries[1];
  const PlacedEntry& b = layout.entries[2];
  EXPECT_EQ(brand.x, 178);
  EXPECT_EQ(a.x, 178 + 242);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(b.y, 54);
  EXPECT_EQ(brand.y, (0 + 54 + 44) / 2.0 - 22);
  EXPECT_EQ(layout.entries[3].y, 54 + 44 + 18);  // the next branch: after the row gap, 18 apart
  EXPECT_EQ(layout.entries[3].tone, 1);
  EXPECT_EQ(layout.entries[4].parentId, std::nullopt);  // hangs from the root
  EXPECT_EQ(layout.width, 178 + 242 + 212);
  double topsMiddle = (brand.y + layout.entries[4].y + 44) / 2;
  EXPECT_EQ(layout.root.y, topsMiddle - 32);
  EXPECT_DOUBLE_EQ(fitScale(layout.width, 316), 0.5);
  EXPECT_EQ(fitScale(100, 316), 1.0);
}

TEST(Tree, NarrowRowsIndentedAndCyclesBroken) {
  std::vector<TreeEntry> entries = {{"x", "y"}, {"y", "x", true}};
  TreeLayout layout = narrowLayout(entries, 300);
  ASSERT_EQ(layout.entries.size(), 2u);
  EXPECT_EQ(layout.entries[0].y, 54);
  EXPECT_EQ(layout.entries[1].x, layout.entries[0].x + 22);
  EXPECT_EQ(layout.entries[1].height, 50);
  EXPECT_GE(narrowLayout(entries, 50).entries[1].width, 120);  // rows never narrower than 120
  EXPECT_EQ(growDelayMs(1, 0, true), 330);
  EXPECT_EQ(growDelayMs(2, 3, false), 210);
}

}  // namespace
