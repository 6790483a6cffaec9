// The one state container the page renders from.
//
// Every change goes through `set`, which merges a patch and then runs the
// privacy pass, the reply-delivery pass and the agent-run pass, so nothing the
// current person may no longer read survives in memory. Listeners live on
// the page: each change bumps `revision` (or, for draft-only changes,
// `draftsRevision` alone) and the page tells its subscribers.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::store {

inline constexpr std::int64_t UNDO_WINDOW_MS = 5000;

using Failure = std::unexpected<std::string>;
using Done = std::expected<void, std::string>;

class Store {
public:
  explicit Store(const Host& host, State initial = State{});

  // ---- Reading ----
  const State& get() const { return *state_; }
  std::shared_ptr<const State> snapshot() const { return state_; }
  // The state every screen renders: the collaborator restriction, then only
  // readable items and what hangs on them. Computed once per state object.
  const State& visible() const;
  std::uint64_t revision() const { return revision_; }
  std::uint64_t draftsRevision() const { return draftsRevision_; }
  // Bumped each time a redaction asks the page to forget downloaded pictures.
  std::uint64_t photoCacheEpoch() const { return photoCacheEpoch_; }

  bool connected = false;
  std::string learningNamespace = "local";

  // ---- Changing ----
  void set(const Patch& patch);
  void set(const std::function<Patch(const State&)>& patch) { set(patch(*state_)); }
  // Runs `action`; a failure restores the state from before and passes on.
  // Subscribers see one change when the outermost batch ends.
  Done batch(const std::function<Done()>& action);
  // The same in two calls, for a caller on the other side of the boundary:
  // `endBatch(false)` restores the state from before the matching begin.
  void beginBatch();
  void endBatch(bool commit);
  bool inBatch() const { return !batchStack_.empty(); }

  Done setComposerDraft(std::string_view key, const std::optional<json::Value>& draft);
  Done setReplyDraft(std::string_view key, const std::optional<json::Value>& draft);

  // Applies a successful state-machine result; see apply_item.cpp.
  void applyItem(const domain::Item& next, const std::vector<domain::ItemEvent>& events,
                 const std::optional<std::string>& undoLabel, std::int64_t nowMs, bool local = true);
  // Takes back the last undoable action while its window is open.
  void undo(std::int64_t nowMs);
  void clearUndo();
  void addItem(const domain::Item& item, const std::vector<domain::ItemEvent>& events);
  // Merges a saved workspace document (what was on disk) into memory.
  Done hydrate(const json::Object& saved);
  void setUpCompany(const json::Value& companyName, std::string timezone, std::vector<domain::Person> people,
                    std::vector<domain::Area> areas);
  void markHydrated();

  // ---- Looking up ----
  const domain::Person* person(std::string_view id) const;
  const domain::Area* area(std::string_view id) const;
  std::string learningScope(std::string_view companyId) const;
  std::vector<domain::RoutingExample> examplesForRouting(std::string_view companyId) const;
  void learnSubject(const domain::Item& item, std::string_view areaId, std::string_view at);

  const Host& host() const { return host_; }

private:
  void publish(State next, bool draftsOnly);

  const Host& host_;
  std::shared_ptr<const State> state_;
  mutable std::shared_ptr<const State> visible_;
  mutable const State* visibleFor_ = nullptr;
  std::uint64_t revision_ = 0;
  std::uint64_t draftsRevision_ = 0;
  std::uint64_t photoCacheEpoch_ = 0;
  struct BatchStart {
    std::shared_ptr<const State> state;
    std::uint64_t draftsRevision;
  };
  std::vector<BatchStart> batchStack_;
};

// The passes `set` runs after merging, exposed for tests and for callers that
// build states outside a store. `before` is the state before the update.
State privacyPass(const State& before, State next, const Patch& patch, bool* photoCacheCleared = nullptr);
State replyDeliveryPass(State next, const Patch& patch);
State agentRunPass(State next, const Patch& patch);
// The visible state of a raw one (no caching).
State visibleState(const State& raw);

}  // namespace veltrin::store
