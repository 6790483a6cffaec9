/*
 * Prepares the subject map beside the receipt. It decides whether the map fits the window, scales
 * the whole tree into the given space, and plans the route from the root down to the item's
 * subject. That route is planned as legs and node highlights, timed in milliseconds from zero; the
 * caller shifts these times to absolute ones.
 */
#include "veltrin/box/journey.hpp"

#include <algorithm>

#include "veltrin/domain/tree.hpp"

namespace veltrin::box {

namespace {

// The left and top margins become the framing offset, and the bottom margin is only kept free.
constexpr double kLeft = 24, kTop = 130, kBottom = 104;
constexpr double kMinScale = 0.3, kMaxScale = 1;

// An empty id means the root.
const onboarding::PlacedEntry* placed(const onboarding::TreeLayout& layout, std::string_view id) {
  if (id.empty()) return &layout.root;
  auto it = std::ranges::find(layout.entries, id, &onboarding::PlacedEntry::id);
  return it == layout.entries.end() ? nullptr : &*it;
}

}  // namespace

bool journeyOnMap(double windowWidth) { return windowWidth >= JOURNEY_MIN_WINDOW_WIDTH; }

// For example, a 1000×500 tree in 624×734 gives room of 600×500, so scale = min(1, 0.6, 1) = 0.6.
// An axis with no positive size is skipped, and the result is clamped to 0.3–1.
MapFraming frameWholeTree(double treeWidth, double treeHeight, double spaceWidth, double spaceHeight) {
  const double width = spaceWidth - kLeft;
  const double height = spaceHeight - kTop - kBottom;
  double scale = kMaxScale;
  if (treeWidth > 0 && width > 0) scale = std::min(scale, width / treeWidth);
  if (treeHeight > 0 && height > 0) scale = std::min(scale, height / treeHeight);
  scale = std::clamp(scale, kMinScale, kMaxScale);
  return MapFraming{scale, kLeft, kTop};
}

// Only live areas are kept, each with its parent id and false as the third field.
std::vector<onboarding::TreeEntry> subjectTreeEntries(const std::vector<domain::Area>& areas) {
  std::vector<onboarding::TreeEntry> entries;
  for (const domain::Area& a : areas)
    if (domain::isLive(a)) entries.push_back({a.id, domain::parentOf(a), false});
  return entries;
}

JourneyPlan planJourney(const onboarding::TreeLayout& layout, const std::optional<std::string>& subjectId,
                        bool reducedMotion, const JourneyTimings& t) {
  JourneyPlan plan;
  plan.restX = layout.root.x + layout.root.width;
  plan.restY = layout.root.y + layout.root.height / 2;
  // The route always starts with the root's empty id.
  plan.route.emplace_back();
  const onboarding::PlacedEntry* target = subjectId ? placed(layout, *subjectId) : nullptr;
  // This returns before travels is set, with the route holding only the root.
  if (!target || subjectId->empty()) return plan;

  // The drawn parents, not the records' own: the layout is what the person sees
  // (a parent that loops or is missing hangs from the root there).
  std::vector<std::string> down;
  // The bound on down's size stops the walk if the drawn parents ever form a cycle.
  for (const onboarding::PlacedEntry* at = target; at && !at->id.empty() && down.size() <= layout.entries.size();
       at = placed(layout, at->parentId.value_or(""))) {
    down.push_back(at->id);
  }
  std::ranges::reverse(down);
  plan.route.insert(plan.route.end(), down.begin(), down.end());

  plan.travels = true;
  std::int64_t clock = 0;
  const std::int64_t edge = reducedMotion ? 0 : t.edgeMs;
  const std::int64_t pause = reducedMotion ? 0 : t.pauseMs;
  // For example, with edge 400 and pause 200 on root→A→B: the first leg runs 0–400, A is
  // highlighted 400–600, the second leg runs 600–1000, and the plan lands at 1000. There is no
  // highlight on the final node.
  for (std::size_t i = 1; i < plan.route.size(); ++i) {
    const onboarding::PlacedEntry* from = placed(layout, plan.route[i - 1]);
    const onboarding::PlacedEntry* to = placed(layout, plan.route[i]);
    JourneyLeg leg{plan.route[i - 1], plan.route[i]};
    // Each leg runs from the middle of the parent's right edge to the middle of the child's left
    // edge.
    leg.x1 = from->x + from->width;
    leg.y1 = from->y + from->height / 2;
    leg.x2 = to->x;
    leg.y2 = to->y + to->height / 2;
    leg.startMs = clock;
    leg.endMs = clock + edge;
    clock = leg.endMs;
    plan.legs.push_back(std::move(leg));
    if (i + 1 < plan.route.size()) {
      plan.highlights.push_back({plan.route[i], clock, clock + pause});
      clock += pause;
    }
  }
  plan.landMs = clock;
  plan.pulseUntilMs = clock + (reducedMotion ? 0 : t.pulseMs);
  // Reduced motion zeroes the edge, pause, pulse and glide times, but not the trail-fade or
  // step-back delays.
  plan.trailFadeMs = clock + t.trailFadeAfterMs;
  plan.stepBackMs = clock + t.stepBackAfterMs;
  plan.glideUntilMs = plan.stepBackMs + (reducedMotion ? 0 : t.glideMs);
  return plan;
}

}  // namespace veltrin::box
