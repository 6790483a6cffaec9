// Which outbox entry goes next, and which items an entry protects.
#include <gtest/gtest.h>

#include "rig.hpp"
#include "veltrin/sync/outbox.hpp"

using namespace veltrin;
using namespace veltrin::sync;
using namespace veltrin::sync::testing;

namespace {

// The account every case asks on behalf of; its company and person match the defaults that
// operation() stamps on each entry, so plain entries count as this account's own.
const Account me{"c_1", "p_me"};

struct Case {
  const char* name;
  std::vector<store::PendingOp> pending;
  const char* expected;  // id, or "" for none
};

// Gives the entry an error; the cases expect such an entry to hold back later entries of its own
// item while entries of other items still go.
store::PendingOp failed(store::PendingOp op) {
  setError(op, "No.");
  return op;
}
store::PendingOp later(store::PendingOp op) {
  // Puts readyAt 5000 past kNow, so when asked at kNow the entry is not yet due and, per the case
  // below, holds back the rest of its item too.
  op.readyAt = kNow + 5000;
  return op;
}
store::PendingOp localOnly(store::PendingOp op) {
  // Flags the entry in extra; the cases expect such an entry neither to be chosen nor to block the
  // entries behind it on the same item.
  op.extra.set("localOnly", true);
  return op;
}

TEST(Outbox, NextSendableKeepsEachItemsOrderAndLetsOtherItemsPass) {
  const std::vector<Case> cases = {
      {"first ready entry", {operation("op_1", "i_1", "done"), operation("op_2", "i_2", "reply")}, "op_1"},
      {"a failed entry holds back its item only",
       {failed(operation("op_1", "i_1", "done")), operation("op_2", "i_1", "reopen"), operation("op_3", "i_2", "reply")},
       "op_3"},
      {"an entry in its undo window holds back its item",
       {later(operation("op_1", "i_1", "done")), operation("op_2", "i_1", "reopen")}, ""},
      {"another account's earlier entry does not block",
       {operation("op_1", "i_1", "done", "p_bo"), operation("op_2", "i_1", "reply")}, "op_2"},
      {"another company's entry is never sent", {operation("op_1", "i_1", "done", "p_me", "c_2")}, ""},
      {"local-only entries neither go nor block", {localOnly(operation("op_1", "i_1", "done")), operation("op_2", "i_1", "reply")},
       "op_2"},
  };
  // Each case starts from a fresh company state, so entries of one case never reach another.
  for (const auto& c : cases) {
    store::State s = store::testing::company();
    s.pending = store::share(c.pending);
    const store::PendingOp* next = nextSendable(s, me, kNow);
    // A null result compares as the empty id, which is what cases expecting nothing to go list.
    EXPECT_EQ(next ? next->id : std::string(), c.expected) << c.name;
  }
}

TEST(Outbox, OnlyErrorFreeStateChangesOfThisAccountProtectAnItem) {
  store::State s = store::testing::company();
  // One entry per item, each unlike a plain done by p_me in a single respect: kind claim, an
  // error, another person, or kind set_pin.
  s.pending = store::share(std::vector<store::PendingOp>{
      operation("op_1", "i_1", "done"), operation("op_2", "i_2", "claim"), failed(operation("op_3", "i_3", "reply")),
      operation("op_4", "i_4", "reply", "p_bo"), operation("op_5", "i_5", "set_pin")});
  EXPECT_TRUE(isProtected(s, "i_1", me));
  EXPECT_FALSE(isProtected(s, "i_2", me)) << "a claim is projected again instead";
  EXPECT_FALSE(isProtected(s, "i_3", me)) << "a refused change no longer keeps the service's copy out";
  EXPECT_FALSE(isProtected(s, "i_4", me));
  EXPECT_FALSE(isProtected(s, "i_5", me));
}

}  // namespace
