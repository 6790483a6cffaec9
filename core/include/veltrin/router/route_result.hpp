// A router decision in the routing contract the service and the clients
// share: the item type, the subject with its owner, the confidence, the
// explanation and, for a question, its options.
#pragma once

#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/router/model.hpp"
#include "veltrin/routing/route.hpp"

namespace veltrin::router {

// Routed: the subject, its owners and a confidence at or above the delivery
// threshold. Clarify: the best subject with a confidence between the asking
// and the delivery thresholds, and the question with the candidates as
// options. Held: no subject, confidence 0, no question. `areas` are the
// subjects the model was built from.
routing::RouteResult routeResult(const Decision& decision, std::string_view body,
                                 const std::vector<domain::Area>& areas, const routing::OwnerNameOf& ownerNameOf,
                                 const Host& host);

}  // namespace veltrin::router
