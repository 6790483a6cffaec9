// Waking expired snoozes in the local workspace, where no service does it.
#pragma once

#include <cstddef>
#include <string_view>

#include "veltrin/store/store.hpp"

namespace veltrin::store {

// Wakes every snoozed item of the current person's company whose
// `snoozedUntil` has passed, in one update, and answers how many woke. Only
// for a local scope, a store that is hydrated and not connected, a `now` that
// parses and an active current person; in the connected mode the service is
// the authority, even offline.
std::size_t wakeExpiredLocal(Store& store, std::string_view now, bool local);

}  // namespace veltrin::store
