// Whether an item still waits for its subject.
#pragma once

#include "veltrin/domain/records.hpp"

namespace veltrin::domain {

// Held until a subject is chosen: it has reached nobody yet.
inline bool waitsForSubject(const Item& item) {
  return item.state == ItemState::needs_routing || item.state == ItemState::clarifying;
}

}  // namespace veltrin::domain
