// The local matcher: a request's item type and the subject it goes to, with a
// confidence and, for near-ties, a question back to the sender. It keeps the
// hosted service's contract and thresholds, so the local workspace behaves
// like the hosted one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin::routing {

// Delivered at or above this confidence; a question asked between the two.
inline constexpr double DELIVER_THRESHOLD = 0.65;
inline constexpr double ASK_THRESHOLD = 0.45;
inline constexpr double CONFIDENCE_CAP = 0.98;
inline constexpr std::size_t CLARIFY_OPTION_LIMIT = 4;
inline constexpr std::string_view CLARIFY_QUESTION = "Which subject does this belong to?";

// The item type a text reads as: fyi, decision, question or request.
domain::ItemType classify(std::string_view body, const Host& host);

struct ClarifyOption {
  std::string label;  // the subject's name
  std::string areaId;
};

struct ClarifyingQuestion {
  std::string question;
  std::vector<ClarifyOption> options;  // at most four
};

struct RouteResult {
  domain::ItemType type = domain::ItemType::request;
  std::optional<std::string> areaId, ownerId, fallbackId;
  std::optional<std::string> dueAt;  // the matcher never infers a date
  bool dueIsInferred = true;
  double confidence = 0;  // 0 to CONFIDENCE_CAP
  std::string explanation;
  std::optional<ClarifyingQuestion> clarifyingQuestion;
};

// Learning for one decision: whose examples count (the learning scope, a
// company id), the examples, and the time they are judged at.
struct Learning {
  std::string scope;
  std::vector<domain::RoutingExample> examples;
  std::int64_t nowMs = 0;
};

// Work lands only on subjects with nothing inside them: live leaves that do
// not hide children. A parent is a group, never a destination.
std::vector<domain::Area> routingCandidates(const std::vector<domain::Area>& areas);

// Person id → name; nullopt when unknown.
using OwnerNameOf = std::function<std::optional<std::string>(std::string_view personId)>;

RouteResult route(std::string_view body, const std::vector<domain::Area>& areas, const OwnerNameOf& ownerNameOf,
                  const std::optional<Learning>& learning, const Host& host);

}  // namespace veltrin::routing
