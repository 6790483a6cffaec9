// The local routing lessons as records, read from and written to the state's
// `routingLearning` field.
#pragma once

#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::store {

// The lessons kept in the state; entries that do not read as examples are
// skipped rather than failing the caller.
std::vector<domain::RoutingExample> learningOf(const State& state);

// Whether a lesson's source item still teaches: it exists in `companyId`, is
// not private, still sits in the lesson's subject, was sent by an active
// person of that company and was not withdrawn.
bool lessonStillHolds(const State& state, const domain::RoutingExample& lesson, std::string_view companyId);

}  // namespace veltrin::store
