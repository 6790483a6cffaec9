/*
 * Keeps the workspace as immutable State snapshots behind shared pointers and replaces the whole
 * snapshot on every change. `set` merges a Patch into the current state, then runs the privacy,
 * reply-delivery and agent-run passes in that order before `publish` swaps the result in. The
 * revision counters move when a change is published outside any batch; inside batches they move
 * only when the outermost one commits. `visible()` derives a render view from the current state
 * and caches it, keyed by the address of the state it came from, and draft-only publishes patch
 * that cache instead of recomputing it.
 */
#include "veltrin/store/store.hpp"

#include <algorithm>

namespace veltrin::store {

using namespace veltrin::domain;

Store::Store(const Host& host, State initial)
    : host_(host), state_(std::make_shared<const State>(std::move(initial))) {}

namespace {

// The visible copy keeps the state it was made from alive, so that no later
// state can be allocated at that address and pass for it (`visibleFor_`
// compares addresses).
struct VisibleCopy {
  std::shared_ptr<const State> source;
  State visible;
};

std::shared_ptr<const State> visibleCopy(std::shared_ptr<const State> source, State visible) {
  auto copy = std::make_shared<VisibleCopy>(VisibleCopy{std::move(source), std::move(visible)});
  // The aliasing constructor makes the returned pointer address `visible` while sharing ownership
  // of the whole VisibleCopy, so the source state lives exactly as long as the view handed out.
  return std::shared_ptr<const State>(copy, &copy->visible);
}

}  // namespace

const State& Store::visible() const {
  // The view is rebuilt only when the current state is a different object from the one it was
  // built for, or when nothing is cached yet.
  if (visibleFor_ != state_.get() || !visible_) {
    visible_ = visibleCopy(state_, visibleState(*state_));
    visibleFor_ = state_.get();
  }
  return *visible_;
}

void Store::publish(State next, bool draftsOnly) {
  // Holding the old pointer keeps the previous state alive while its address is compared with
  // `visibleFor_` below.
  auto previous = state_;
  state_ = std::make_shared<const State>(std::move(next));
  if (draftsOnly) {
    // Typing must not recompute what every screen renders: carry the drafts
    // over into the cached visible state instead.
    if (visible_ && visibleFor_ == previous.get()) {
      // The cached view is copied and only the two draft fields are replaced with the new state's
      // values; everything else still matches the old state.
      State v = *visible_;
      for (std::string_view f : {"composerDrafts", "replyDrafts"}) v.fields.set(std::string(f), state_->fields.shared(f));
      visible_ = visibleCopy(state_, std::move(v));
      visibleFor_ = state_.get();
    }
    // A draft-only publish bumps only `draftsRevision_`, and does so even inside a batch.
    ++draftsRevision_;
    return;
  }
  // Inside a batch no counter moves; the outermost commit in `endBatch` bumps them once.
  if (batchStack_.empty()) {
    ++revision_;
    ++draftsRevision_;
  }
}

void Store::set(const Patch& patch) {
  // `before` stays valid through the passes because `state_` is not replaced until `publish`.
  const State& before = *state_;
  State next = merged(before, patch);
  bool photosCleared = false;
  next = privacyPass(before, std::move(next), patch, &photosCleared);
  next = replyDeliveryPass(std::move(next), patch);
  next = agentRunPass(std::move(next), patch);
  if (photosCleared) ++photoCacheEpoch_;
  publish(std::move(next), false);
}

void Store::beginBatch() { batchStack_.push_back({state_, draftsRevision_}); }

// An unmatched end is ignored. A rollback restores the starting state and drafts revision;
// `revision_` needs no restore because it cannot move while a batch is open.
void Store::endBatch(bool commit) {
  if (batchStack_.empty()) return;
  BatchStart start = std::move(batchStack_.back());
  batchStack_.pop_back();
  if (!commit) {
    state_ = start.state;
    draftsRevision_ = start.draftsRevision;
    return;
  }
  // Only the outermost commit counts, and only if some change replaced the state object; a batch
  // that changed nothing leaves both revisions as they were.
  if (batchStack_.empty() && state_ != start.state) {
    ++revision_;
    ++draftsRevision_;
  }
}

Done Store::batch(const std::function<Done()>& action) {
  beginBatch();
  Done result = action();
  endBatch(result.has_value());
  return result;
}

void Store::clearUndo() {
  // With no undo recorded nothing is published, so the revisions stay put.
  if (!*state_->undo) return;
  Patch p;
  p.undo = share(std::optional<Undo>{});
  set(p);
}

void Store::addItem(const Item& item, const std::vector<ItemEvent>& events) {
  const State& s = *state_;
  std::vector<Item> items = *s.items;
  // An item with the same id is replaced in place, otherwise it is appended; the events are
  // appended as given.
  auto it = std::ranges::find(items, item.id, &Item::id);
  if (it != items.end()) *it = item;
  else items.push_back(item);
  std::vector<ItemEvent> all = *s.events;
  all.insert(all.end(), events.begin(), events.end());
  Patch p;
  p.items = share(std::move(items));
  p.events = share(std::move(all));
  set(p);
}

void Store::setUpCompany(const json::Value& companyName, std::string timezone, std::vector<Person> people,
                         std::vector<Area> areas) {
  Patch p;
  p.companyName = companyName;
  p.timezone = std::move(timezone);
  p.people = share(std::move(people));
  p.areas = share(std::move(areas));
  // Setting up a company starts with no items and no events.
  p.items = share(std::vector<Item>{});
  p.events = share(std::vector<ItemEvent>{});
  set(p);
}

void Store::markHydrated() {
  // Repeated calls publish nothing after the first.
  if (state_->hydrated) return;
  Patch p;
  p.hydrated = true;
  set(p);
}

// The pointer refers into the cached visible state and holds only until that cache is next
// rebuilt.
const Person* Store::person(std::string_view id) const {
  for (const Person& p : *visible().people)
    if (p.id == id) return &p;
  return nullptr;
}

const Area* Store::area(std::string_view id) const {
  for (const Area& a : *visible().areas)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace veltrin::store
