/*
 * Routes a message body to the area that should own it. Candidates are narrowed to live leaf
 * areas, and any learning examples are scoped to those ids. The candidates are ranked, and
 * confidence comes from the top score and its lead over the runner-up. A near-tie inside the
 * asking band adds a clarifying question, and the chosen area's owner and fallback are filled in
 * with a short explanation.
 */
#include "veltrin/routing/route.hpp"

#include <algorithm>
#include <set>

#include "veltrin/domain/tree.hpp"
#include "veltrin/routing/evidence.hpp"
#include "veltrin/routing/rank.hpp"

namespace veltrin::routing {

using domain::Area;

// A live area is dropped when any live area names it as parent or when it reports hidden children.
// Parents that have only non-live children stay.
std::vector<Area> routingCandidates(const std::vector<Area>& areas) {
  std::set<std::string> parents;  // of live subjects: only live children count
  for (const Area& area : areas)
    if (domain::isLive(area))
      if (auto parent = domain::parentOf(area)) parents.insert(std::move(*parent));
  std::vector<Area> out;
  for (const Area& area : areas)
    if (domain::isLive(area) && !area.hasHiddenChildren.valueOr(false) && !parents.contains(area.id))
      out.push_back(area);
  return out;
}

RouteResult route(std::string_view body, const std::vector<Area>& areas, const OwnerNameOf& ownerNameOf,
                  const std::optional<Learning>& learning, const Host& host) {
  RouteResult result;
  result.type = classify(body, host);

  const std::vector<Area> candidates = routingCandidates(areas);
  std::vector<domain::RoutingExample> evidence;
  if (learning) {
    std::vector<std::string> ids;
    for (const Area& area : candidates) ids.push_back(area.id);
    evidence = scopedRoutingExamples(learning->examples, learning->scope, ids, learning->nowMs,
                                     std::string(body), host);
  }
  const std::vector<RankedSubject> ranked = semanticRank(body, candidates, evidence, host);
  // When nothing scores above zero, only the classified type is returned.
  if (ranked.empty() || ranked.front().score <= 0) return result;

  const RankedSubject& best = ranked.front();
  const double margin = ranked.size() > 1 ? std::max(0.0, best.score - ranked[1].score) : 1.0;
  // Example: best 0.85 and runner-up 0.60 give a margin of 0.25, a factor of 0.55 + 0.45 × 0.5 =
  // 0.775, and a confidence of about 0.66 before the cap. A margin of 0.5 or more gives the full
  // factor, and a conflicting best gives a flat 0.5.
  result.confidence = best.conflicting
                          ? 0.5
                          : std::min(CONFIDENCE_CAP, best.score * (0.55 + 0.45 * std::min(1.0, 2 * margin)));

  // A near-tie is exactly where a question beats a guess.
  const auto scored = std::ranges::count_if(ranked, [](const auto& s) { return s.score > 0; });
  if (result.confidence < DELIVER_THRESHOLD && result.confidence >= ASK_THRESHOLD && scored >= 2) {
    ClarifyingQuestion question{std::string(CLARIFY_QUESTION), {}};
    for (const RankedSubject& subject : ranked) {
      // Ranked order is kept, and zero-score subjects and options beyond the limit are skipped.
      if (subject.score <= 0 || question.options.size() == CLARIFY_OPTION_LIMIT) continue;
      const Area* area = domain::findArea(candidates, subject.areaId);
      question.options.push_back({area->name, subject.areaId});
    }
    result.clarifyingQuestion = std::move(question);
  }

  // The best area is still filled in when a question is attached. The ranked ids all come from the
  // candidates.
  const Area* area = domain::findArea(candidates, best.areaId);
  result.areaId = area->id;
  result.ownerId = area->ownerId;
  result.fallbackId = area->fallbackId;
  std::optional<std::string> owner = area->ownerId ? ownerNameOf(*area->ownerId) : std::nullopt;
  // "someone" stands in when the area has no owner or the owner has no known name.
  std::string sentence = owner.value_or("someone") + " owns " + area->name + ".";
  result.explanation = best.reason == RankReason::learned
                           ? "Matched your company's previous subject choices. " + sentence
                           : sentence;
  return result;
}

}  // namespace veltrin::routing
