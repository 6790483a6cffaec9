// The journey of a sent request on the subjects map: where the map is drawn
// beside the docked receipt, the route the dot takes from the company's root
// to the subject, and when each part of the trip happens. Everything is a
// pure function of the tree, the subject and the moment the dot sets off, so
// a re-layout mid-trip continues the dot where the clock says it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/onboarding/tree.hpp"

namespace veltrin::box {

// Below this window width the receipt stays in the Box with its compact route.
inline constexpr double JOURNEY_MIN_WINDOW_WIDTH = 760;
bool journeyOnMap(double windowWidth);

struct JourneyTimings {
  std::int64_t edgeMs = 560;          // each edge, with a cubic ease-in-out
  std::int64_t pauseMs = 140;         // at each node the dot passes
  std::int64_t pulseMs = 900;         // the subject pulses on landing
  std::int64_t trailFadeAfterMs = 2600;
  std::int64_t stepBackAfterMs = 900;
  std::int64_t glideMs = 700;
};

// The map's placement beside the card: scaled between 0.3 and 1 so the whole
// tree fits the space left of the card, 24 px from the left, 130 px from the
// top and 104 px from the bottom. `x` and `y` are where the tree's corner goes.
struct MapFraming {
  double scale = 1, x = 0, y = 0;
};
MapFraming frameWholeTree(double treeWidth, double treeHeight, double spaceWidth, double spaceHeight);

// One edge the dot travels: from the parent's right edge to the child's left
// edge, drawn as the map draws it; times in ms since the plan's start.
struct JourneyLeg {
  std::string fromId, toId;  // "" is the root
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int64_t startMs = 0, endMs = 0;
};

// A node lit while the dot passes it.
struct NodeHighlight {
  std::string id;
  std::int64_t fromMs = 0, toMs = 0;
};

struct JourneyPlan {
  bool travels = false;  // false: the dot rests on the root's edge (no subject yet)
  std::vector<std::string> route;  // "" (the root), the ancestors, the subject
  std::vector<JourneyLeg> legs;
  std::vector<NodeHighlight> highlights;
  double restX = 0, restY = 0;     // where the dot waits before routing has answered
  std::int64_t landMs = 0;         // the dot reaches the subject
  std::int64_t pulseUntilMs = 0;
  std::int64_t trailFadeMs = 0;    // the lit trail fades from here
  std::int64_t stepBackMs = 0;     // the map glides back to the whole structure
  std::int64_t glideUntilMs = 0;
};

// The trip to `subjectId` on the laid-out tree (none, or a subject the layout
// does not hold: the dot rests at the root). With reduced motion the route is
// lit at once and the dot lands without travelling.
JourneyPlan planJourney(const onboarding::TreeLayout& layout, const std::optional<std::string>& subjectId,
                        bool reducedMotion, const JourneyTimings& timings = {});

// The live subjects as tree entries, parents before the map is laid out.
std::vector<onboarding::TreeEntry> subjectTreeEntries(const std::vector<domain::Area>& areas);

}  // namespace veltrin::box
