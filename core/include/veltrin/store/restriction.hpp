// What a collaborator's workspace may hold. Applied before anything is
// rendered or saved: in the store's visible state and in its privacy pass.
#pragma once

#include "veltrin/store/state.hpp"

namespace veltrin::store {

// The state as a collaborator may have it: only readable subjects and items,
// events stripped to replies' text and attachment ids, other people reduced to
// what the work shows, the own lists cut down to kept things. Anyone who is
// not a collaborator gets the state unchanged.
State restrictWorkspace(const State& state);

// True when the restriction took something away: the two states differ in
// their subjects, people, events, onboarding drafts, subject creations,
// profile photos, routing lessons or undo record.
bool scopeRedacted(const State& before, const State& after);

}  // namespace veltrin::store
