/*
 * Turns a router Decision into the RouteResult shown for an item. The item type is always
 * classified from the body, and a held decision or one with no candidates returns with only that
 * type set. Otherwise the first candidate's area supplies the subject, owner, fallback and an
 * explanation sentence. A routed outcome then gets its confidence clamped into the delivery range.
 * A clarify outcome gets a lower clamped confidence and a question listing the candidates.
 */
#include "veltrin/router/route_result.hpp"

#include <algorithm>

#include "veltrin/domain/tree.hpp"

namespace veltrin::router {

routing::RouteResult routeResult(const Decision& decision, std::string_view body,
                                 const std::vector<domain::Area>& areas, const routing::OwnerNameOf& ownerNameOf,
                                 const Host& host) {
  routing::RouteResult result;
  result.type = routing::classify(body, host);
  if (decision.outcome == Outcome::held || decision.candidates.empty()) return result;

  const domain::Area* best = domain::findArea(areas, decision.candidates.front().areaId);
  // The first candidate's area may not be in the given list; the result then carries only the
  // type.
  if (best == nullptr) return result;
  result.areaId = best->id;
  result.ownerId = best->ownerId;
  result.fallbackId = best->fallbackId;
  // With no owner id, or no name returned for it, the sentence reads "someone owns …".
  std::optional<std::string> owner = best->ownerId ? ownerNameOf(*best->ownerId) : std::nullopt;
  std::string sentence = owner.value_or("someone") + " owns " + best->name + ".";
  result.explanation =
      decision.pastItemIds.empty() ? sentence : "Matched your company's previous subject choices. " + sentence;

  if (decision.outcome == Outcome::routed) {
    // A routed confidence is raised to at least DELIVER_THRESHOLD and capped at CONFIDENCE_CAP.
    result.confidence = std::clamp(decision.confidence, routing::DELIVER_THRESHOLD, routing::CONFIDENCE_CAP);
    return result;
  }
  // A question: never confident enough to deliver, always enough to ask.
  result.confidence = std::clamp(decision.confidence, routing::ASK_THRESHOLD, routing::DELIVER_THRESHOLD - 0.01);
  routing::ClarifyingQuestion question{std::string(routing::CLARIFY_QUESTION), {}};
  // Options follow candidate order, so the best candidate is offered first, up to
  // CLARIFY_OPTION_LIMIT of them.
  for (const Candidate& candidate : decision.candidates)
    if (question.options.size() < routing::CLARIFY_OPTION_LIMIT)
      question.options.push_back({candidate.name, candidate.areaId});
  result.clarifyingQuestion = std::move(question);
  return result;
}

}  // namespace veltrin::router
