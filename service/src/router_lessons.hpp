// What a company's router learns again from the company's stored work, so a
// restarted service routes as it did before: every subject an item was
// routed to, chosen for or moved to, in the order it happened.
#pragma once

#include <vector>

#include <veltrin/domain/records.hpp>
#include <veltrin/router/model.hpp>

namespace veltrin::service {

// The lessons of `subjectEvents` (the company's routed and reassigned events,
// oldest first) about `items`, with each item's body as it stands. Replayed
// in order they leave every item at the subject it finally kept and the
// router's record of how often its routes were kept where it was. Events of
// items no longer stored, held work and hand-offs nobody chose teach nothing.
std::vector<router::Change> routerLessons(const std::vector<domain::ItemEvent>& subjectEvents,
                                          const std::vector<domain::Item>& items);

}  // namespace veltrin::service
