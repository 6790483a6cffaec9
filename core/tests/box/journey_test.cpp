// The journey on the map: the window decides whether it happens, the tree
// decides the route, and the plan times each edge, pause and landing.
#include <gtest/gtest.h>

#include "veltrin/box/form.hpp"
#include "veltrin/box/journey.hpp"

using namespace veltrin;

namespace {

// A subject named after its id, optionally placed under a parent.
domain::Area area(std::string id, std::optional<std::string> parent = std::nullopt) {
  domain::Area a;
  a.id = std::move(id);
  a.name = a.id;
  if (parent) a.parentId = *parent;
  return a;
}

// Lays out the subject tree the way the map draws it.
onboarding::TreeLayout layoutOf(const std::vector<domain::Area>& areas) {
  return onboarding::wideLayout(box::subjectTreeEntries(areas));
}

// Two top-level subjects, ops and books; vans sits two levels below ops.
const std::vector<domain::Area> kTree{area("ops"), area("fleet", "ops"), area("vans", "fleet"), area("books")};

}  // namespace

// A width of 760 is the smallest that still travels.
TEST(BoxJourney, OnlyWideWindowsTravelOnTheMap) {
  EXPECT_TRUE(box::journeyOnMap(1280));
  EXPECT_TRUE(box::journeyOnMap(760));
  EXPECT_FALSE(box::journeyOnMap(759));
  EXPECT_FALSE(box::journeyOnMap(700));
}

TEST(BoxJourney, TravelsRootParentSubjectWithPausesBetweenEdges) {
  const auto layout = layoutOf(kTree);
  // Routing to "vans" runs from the tree root through ops and fleet, so three edges.
  const box::JourneyPlan plan = box::planJourney(layout, std::string("vans"), false);
  ASSERT_TRUE(plan.travels);
  EXPECT_EQ(plan.route, (std::vector<std::string>{"", "ops", "fleet", "vans"}));
  ASSERT_EQ(plan.legs.size(), 3u);
  // 560 ms per edge, 140 ms at each node passed on the way.
  EXPECT_EQ(plan.legs[0].startMs, 0);
  EXPECT_EQ(plan.legs[0].endMs, 560);
  EXPECT_EQ(plan.legs[1].startMs, 700);
  EXPECT_EQ(plan.legs[2].startMs, 1400);
  // Landing follows the third edge: 1400 + 560 = 1960; later phases are offsets from landing.
  EXPECT_EQ(plan.landMs, 1960);
  // Only the two nodes passed on the way are highlighted, not the destination.
  ASSERT_EQ(plan.highlights.size(), 2u);
  EXPECT_EQ(plan.highlights[0].id, "ops");
  EXPECT_EQ(plan.highlights[0].fromMs, 560);
  EXPECT_EQ(plan.highlights[0].toMs, 700);
  EXPECT_EQ(plan.pulseUntilMs, 1960 + 900);
  EXPECT_EQ(plan.trailFadeMs, 1960 + 2600);
  EXPECT_EQ(plan.stepBackMs, 1960 + 900);
  EXPECT_EQ(plan.glideUntilMs, 1960 + 900 + 700);
  // Each edge runs from the parent's right edge to the child's left edge.
  const auto& root = layout.root;
  EXPECT_DOUBLE_EQ(plan.legs[0].x1, root.x + root.width);
  EXPECT_DOUBLE_EQ(plan.legs[0].y1, root.y + root.height / 2);
}

// With no subject or an unknown one the item rests at the root's right edge with no legs; with
// reduced motion the legs stay but every time is zero.
TEST(BoxJourney, RestsAtTheRootUntilRoutedAndLandsAtOnceWithReducedMotion) {
  const auto layout = layoutOf(kTree);
  for (const auto& subject : {std::optional<std::string>{}, std::optional<std::string>("missing")}) {
    const box::JourneyPlan waiting = box::planJourney(layout, subject, false);
    EXPECT_FALSE(waiting.travels);
    EXPECT_TRUE(waiting.legs.empty());
    EXPECT_DOUBLE_EQ(waiting.restX, layout.root.x + layout.root.width);
  }
  const box::JourneyPlan still = box::planJourney(layout, std::string("fleet"), true);
  ASSERT_EQ(still.legs.size(), 2u);
  for (const auto& leg : still.legs) EXPECT_EQ(leg.endMs, 0);
  EXPECT_EQ(still.landMs, 0);
  EXPECT_EQ(still.pulseUntilMs, 0);
}

// Scale is the smaller of (width - 24) / tree width and (height - 234) / tree height, capped at 1
// and never below 0.3.
TEST(BoxJourney, FramingFitsTheTreeLeftOfTheCardBetweenThirtyAndHundredPercent) {
  const box::MapFraming small = box::frameWholeTree(400, 200, 900, 800);
  EXPECT_DOUBLE_EQ(small.scale, 1);
  EXPECT_DOUBLE_EQ(small.x, 24);
  EXPECT_DOUBLE_EQ(small.y, 130);
  EXPECT_DOUBLE_EQ(box::frameWholeTree(1752, 200, 900, 800).scale, 0.5);   // (900 - 24) / 1752
  EXPECT_DOUBLE_EQ(box::frameWholeTree(400, 1132, 900, 800).scale, 0.5);   // (800 - 234) / 1132
  EXPECT_DOUBLE_EQ(box::frameWholeTree(20000, 200, 900, 800).scale, 0.3);
}

TEST(BoxForm, SectionsFollowTalksFirstRequestAndWindows) {
  // Talks are offered only when the first flag is true and the second false.
  EXPECT_TRUE(box::talksOffered(true, false));
  EXPECT_FALSE(box::talksOffered(false, false));
  EXPECT_FALSE(box::talksOffered(true, true));

  // An everyday request shows tabs and a delivery choice, with no first-request section and no
  // do-later option.
  box::FormFacts everyday{true, false, 0, false, 6, true};
  auto s = box::formSections(everyday);
  EXPECT_TRUE(s.tabs);
  EXPECT_TRUE(s.deliver);
  EXPECT_EQ(s.first, box::FirstRequest::none);
  EXPECT_FALSE(s.doLater);

  box::FormFacts first{true, true, 5, false, 6, true};
  s = box::formSections(first);
  EXPECT_FALSE(s.tabs) << "no tabs on the first request";
  EXPECT_EQ(s.first, box::FirstRequest::with_examples);
  EXPECT_EQ(s.examplesShown, 3u);
  EXPECT_FALSE(s.deliver) << "the first request with examples keeps the next window";
  first.bodyEmpty = false;
  // Examples are shown only while the body is still empty.
  EXPECT_EQ(box::formSections(first).examplesShown, 0u);

  box::FormFacts plain{false, true, 0, true, 1, true};
  s = box::formSections(plain);
  EXPECT_EQ(s.first, box::FirstRequest::plain);
  EXPECT_TRUE(s.doLater);
  EXPECT_TRUE(s.company);
  // A single window offers nothing to choose, so the delivery section is hidden.
  EXPECT_FALSE(s.deliver) << "one window leaves nothing to choose";
}
