// Routing evidence: examples of where earlier requests went (lessons taught by
// a sender's choice, and finished work), how long they are kept, and which of
// them inform one decision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin::routing {

inline constexpr int ROUTING_RETENTION_DAYS = 90;
inline constexpr std::size_t ROUTING_STORE_LIMIT = 200;   // kept per company
inline constexpr std::size_t ROUTING_CONTEXT_LIMIT = 20;  // used for one decision
// Longest example body kept, in UTF-16 code units.
inline constexpr std::size_t ROUTING_BODY_LIMIT = 4000;

// Finished-work evidence (source "completion") rather than a taught lesson.
bool isCompletionExample(const domain::RoutingExample& example);

// The examples most like the request (overlap over union), covering as many
// subjects as possible: the best of each subject first, then the rest by
// score, at most ROUTING_CONTEXT_LIMIT.
std::vector<domain::RoutingExample> selectRoutingExamples(std::string_view body,
                                                          const std::vector<domain::RoutingExample>& examples,
                                                          const Host& host);

// The one way evidence reaches a decision: this company's recent, current
// examples of active subjects (latest per source item, newest first, at most
// ROUTING_STORE_LIMIT), then the newest ROUTING_CONTEXT_LIMIT, or with a
// request text the ones selected for it.
std::vector<domain::RoutingExample> scopedRoutingExamples(const std::vector<domain::RoutingExample>& examples,
                                                          std::string_view companyId,
                                                          const std::vector<std::string>& activeAreaIds,
                                                          std::int64_t nowMs,
                                                          const std::optional<std::string>& body,
                                                          const Host& host);

// Adds one piece of evidence, replacing its source item's earlier one and
// dropping this company's expired examples; unchanged when a newer example of
// the same source item is already kept.
std::vector<domain::RoutingExample> recordRoutingExample(std::vector<domain::RoutingExample> examples,
                                                         domain::RoutingExample evidence, std::int64_t nowMs);

}  // namespace veltrin::routing
