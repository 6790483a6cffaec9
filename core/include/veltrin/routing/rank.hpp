// The word-and-concept scorer: how well a request fits each candidate subject,
// from the subjects' names, brand labels and aliases, lessons taught by
// earlier choices, and finished work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin::routing {

enum class RankReason : std::uint8_t { words, meaning, learned, completed };
std::string_view reasonName(RankReason reason);

struct RankedSubject {
  std::string areaId;
  double score = 0;  // 0 to 1
  RankReason reason = RankReason::words;
  bool conflicting = false;       // negated request or conflicting evidence
  bool evidenceConflict = false;  // the evidence points two ways
};

// Every candidate with its score, highest first; equal scores by subject id
// in locale order.
std::vector<RankedSubject> semanticRank(std::string_view body, const std::vector<domain::Area>& candidates,
                                        const std::vector<domain::RoutingExample>& examples, const Host& host);

// The score of one subject alone.
double scoreArea(std::string_view body, const domain::Area& area,
                 const std::vector<domain::RoutingExample>& examples, const Host& host);

// How alike a request is to a known request, 0 to 1: 0 when either is negated
// or they share fewer than two words.
double routingSimilarity(std::string_view body, std::string_view knownBody, const Host& host);

// Whether two pieces of work are about the same thing: a shared concept, two
// shared words, or one shared word when one text is that short.
bool similarWork(std::string_view a, std::string_view b, const Host& host);

}  // namespace veltrin::routing
