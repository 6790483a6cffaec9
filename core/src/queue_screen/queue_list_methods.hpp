// The list's own methods at the boundary: arranging (moves and pins), what a
// selection allows, and the Archive. Listed with the queue screen's methods.
#pragma once

#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"

namespace veltrin {

MethodResult moveMethod(Core& core, const json::Value& arg);
MethodResult setPinMethod(Core& core, const json::Value& arg);
MethodResult retryPreferenceMethod(Core& core, const json::Value& arg);
MethodResult discardPreferenceMethod(Core& core, const json::Value& arg);
MethodResult bulkChoicesMethod(Core& core, const json::Value& arg);
MethodResult archiveMethod(Core& core, const json::Value& arg);

}  // namespace veltrin
