// Random sequences of store actions, then the saved document is built, loaded
// into a fresh store, and what renders must be what rendered before (the
// fields the document does not keep aside).
#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "veltrin/store/persisted.hpp"
#include "veltrin/store/store.hpp"
#include "workspace.hpp"

using namespace veltrin;
using namespace veltrin::store;
using namespace veltrin::store::testing;
using domain::EventKind;
using domain::Item;
using domain::ItemState;

namespace {

// Not in the saved document, or rebuilt by hydrate on purpose.
const std::vector<std::string> kNotKept = {"placements",      "subjectSplits",    "agentRuns",
                                           "routingMode",     "attachmentCapability", "aiRoutingAvailable",
                                           "aiMatchingPaused", "connectionStatus", "companyLogoVersion",
                                           "hydrated",        "undo",             "routingLearning"};

// Renders the visible state as JSON and strips the kNotKept fields, so the comparison covers only
// what a save and load should reproduce; stateToJson must yield an object, as asObject is used
// unchecked.
json::Value rendered(const Store& store) {
  json::Value v = stateToJson(store.visible());
  for (const auto& f : kNotKept) v.asObject()->erase(f);
  return v;
}

// Drives one store with random actions from a seeded mt19937, so a failing seed replays the same
// sequence; now_ and counter_ advance across actions so times and ids keep moving.
class Actions {
public:
  Actions(Store& store, unsigned seed) : store_(store), rng_(seed) {}

  // Chooses one of nine actions uniformly; undo is given a time 0 to 5999 ms past now_ rather than
  // now_ itself.
  void any() {
    switch (pick(9)) {
      case 0: addItem(); break;
      case 1: close(); break;
      case 2: reply(); break;
      case 3: pin(); break;
      case 4: composerDraft(); break;
      case 5: replyDraft(); break;
      case 6: changeAccess(); break;
      case 7: store_.undo(now_ + static_cast<std::int64_t>(pick(6000))); break;
      case 8: react(); break;
    }
    now_ += 1000;
  }

private:
  // A uniform index in [0, n-1], e.g. pick(3) gives 0, 1 or 2; n must be positive, which is why
  // callers check for empty lists first.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  // One counter serves every prefix, so i_100 may be followed by e_101 and no id repeats within a
  // run.
  std::string next(std::string_view prefix) { return std::string(prefix) + std::to_string(counter_++); }

  // Returns a pointer into the current state's item list, valid only until the next store update;
  // every caller copies the item before changing the store.
  const Item* randomItem() {
    const auto& items = *store_.get().items;
    return items.empty() ? nullptr : &items[pick(items.size())];
  }

  void addItem() {
    static const char* areas[] = {"a_1", "a_2", "a_all"};
    static const char* senders[] = {"p_me", "p_bo"};
    Item i = item(next("i_"), areas[pick(3)], senders[pick(2)]);
    if (pick(3) == 0) i.visibility = domain::Visibility::private_;
    if (pick(4) == 0) {
      i.state = ItemState::done;
      // pick(29) gives 0 to 28 days back, keeping closed items inside the 30-day save rule so none
      // ages out.
      i.closedAt = formatInstant(now_ - static_cast<std::int64_t>(pick(29)) * kDay);
    }
    store_.addItem(i, {event(next("e_"), i.id, EventKind::created, i.senderId)});
  }

  // Already closed items are skipped; about half of the closes carry the Done label and the rest
  // apply without one.
  void close() {
    const Item* found = randomItem();
    if (!found || found->state == ItemState::done) return;
    Item next = *found;
    next.state = ItemState::done;
    next.closedAt = formatInstant(now_);
    next.version += 1;
    store_.applyItem(next, {event(this->next("e_"), next.id, EventKind::closed, "p_me")},
                     pick(2) ? std::optional<std::string>("Done") : std::nullopt, now_);
  }

  void reply() {
    const Item* found = randomItem();
    if (!found) return;
    Item next = *found;
    next.version += 1;
    store_.applyItem(next, {event(this->next("e_"), next.id, EventKind::reply, "p_bo", "A reply")}, std::nullopt, now_);
  }

  void pin() {
    const Item* found = randomItem();
    if (!found) return;
    Patch p;
    // personalOrder also holds an entry for another account, c_9:p_x, which must render the same
    // before and after the round trip.
    p.field("personalPins", json::Object{{"c_1:p_me", json::Array{found->id}}});
    p.field("personalOrder", json::Object{{"c_1:p_me", json::Array{found->id}}, {"c_9:p_x", json::Array{"i_far"}}});
    store_.set(p);
  }

  void composerDraft() {
    // Results are discarded: a refused draft is as acceptable an outcome as an accepted one here.
    if (pick(2)) (void)store_.setComposerDraft("http://localhost:8080:local:p_me", json::Value(json::Object{{"body", next("t")}}));
    else (void)store_.setComposerDraft("http://localhost:8080:local:p_me", std::nullopt);
  }

  void replyDraft() {
    const Item* found = randomItem();
    if (!found) return;
    (void)store_.setReplyDraft(itemKey("c_1", "p_me", found->id),
                               json::Value(json::Object{{"itemId", found->id}, {"companyId", "c_1"},
                                                        {"personId", "p_me"}, {"body", "Draft"}, {"files", json::Array{}}}));
  }

  // Moves p_me between member and collaborator on a_1, or on a_1 and a_2, bumping accessVersion
  // each time so access changes happen mid-run.
  void changeAccess() {
    auto people = *store_.get().people;
    auto me = std::ranges::find(people, std::string("p_me"), &domain::Person::id);
    if (me == people.end()) return;
    if (pick(2)) {
      me->membershipKind = domain::MembershipKind::collaborator;
      me->subjectAccessIds = pick(2) ? std::vector<std::string>{"a_1"} : std::vector<std::string>{"a_1", "a_2"};
    } else {
      me->membershipKind = domain::MembershipKind::member;
    }
    me->accessVersion = static_cast<std::int64_t>(counter_++);
    Patch p;
    p.people = share(std::move(people));
    store_.set(p);
  }

  void react() {
    const auto& events = *store_.get().events;
    if (events.empty()) return;
    // Any event may be reacted to, not only replies.
    const auto& e = events[pick(events.size())];
    Patch p;
    p.field("reactions", json::Array{json::Object{{"replyEventId", e.id}, {"personId", "p_me"}, {"emoji", "👍"}}});
    store_.set(p);
  }

  Store& store_;
  std::mt19937 rng_;
  std::int64_t now_ = kNow;
  int counter_ = 100;
};

// Sixty seeds of forty actions each; after every run the document is saved with the store's own
// cursor, checked with validStore, loaded into an empty store and compared render for render.
TEST(StoreRoundTrip, WhatRendersSurvivesSavingAndLoading) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Store store(defaultHost(), company());
    Actions actions(store, seed);
    for (int step = 0; step < 40; ++step) actions.any();

    // Closed items here are at most 29 days old, so nothing ages out of the
    // document (its 30-day rule is tested on its own).
    std::string text = persistedText(store.get(), {"http://localhost:8080", store.get().cursor, kNow});
    ASSERT_TRUE(validStore(std::string_view(text)));

    Store loaded(defaultHost());
    ASSERT_TRUE(loaded.hydrate(*json::parse(text)->asObject()));
    json::Value before = rendered(store);
    EXPECT_EQ(json::dump(rendered(loaded)), json::dump(before)) << "seed " << seed;
    // Routing examples are compared separately because routingLearning is left out of the rendered
    // comparison.
    EXPECT_EQ(domain::listToJson(loaded.examplesForRouting("c_1")), domain::listToJson(store.examplesForRouting("c_1")));
  }
}

}  // namespace
