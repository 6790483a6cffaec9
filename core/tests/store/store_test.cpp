// The store's updates: patches and their passes, batches, drafts, applying a
// state-machine result with its undo window, and merging a saved workspace.
#include <gtest/gtest.h>

#include "veltrin/store/persisted.hpp"
#include "veltrin/store/store.hpp"
#include "veltrin/store/wake.hpp"
#include "workspace.hpp"

using namespace veltrin;
using namespace veltrin::store;
using namespace veltrin::store::testing;
using domain::EventKind;
using domain::Item;
using domain::ItemState;

namespace {

// Lists the id of each record in any range whose elements have an id member, which covers items,
// events, areas and pending operations alike.
std::vector<std::string> ids(const auto& list) {
  std::vector<std::string> out;
  for (const auto& r : list) out.push_back(r.id);
  return out;
}

// Null when the named field has never been set.
const json::Value* field(const State& s, std::string_view name) { return s.fields.get(name); }

// visible() returns the same object while the state is unchanged; a composer draft raises only
// draftsRevision, whereas a Patch raises both revision and draftsRevision, so draft typing never
// bumps the main revision.
TEST(Store, VisibleIsComputedOncePerStateAndDraftsDoNotWakeTheQueue) {
  Store store(defaultHost(), company());
  const State* first = &store.visible();
  EXPECT_EQ(first, &store.visible());

  auto revision = store.revision(), drafts = store.draftsRevision();
  ASSERT_TRUE(store.setComposerDraft("http://x:c_1:p_me", json::Value(json::Object{{"body", "Hi"}})));
  EXPECT_EQ(store.revision(), revision);
  EXPECT_EQ(store.draftsRevision(), drafts + 1);
  // The draft still shows in the visible state even though revision did not move.
  EXPECT_NE(field(store.visible(), "composerDrafts"), nullptr);

  Patch p;
  p.cursor = 7;
  store.set(p);
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_EQ(store.draftsRevision(), drafts + 2);
}

TEST(Store, VisibleFollowsEveryStateEvenWhenAnOldStatesAddressComesBack) {
  // Typing publishes many short-lived states; a later change must never be
  // mistaken for one the visible copy was made from.
  Store store(defaultHost(), company());
  // Each round reads visible(), publishes five draft states and two patches, then requires the
  // visible cursor to be the last one; two hundred rounds give freed states many chances to be
  // reallocated at an old address, which a cache keyed on the address alone would mistake.
  for (int round = 0; round < 200; ++round) {
    (void)store.visible();
    for (int key = 0; key < 5; ++key)
      ASSERT_TRUE(store.setComposerDraft("http://x:c_1:p_me", json::Value(json::Object{{"body", std::string(key + 1, 'x')}})));
    Patch p;
    p.cursor = round;
    store.set(p);
    Patch q;
    q.cursor = round + 1000;
    store.set(q);
    ASSERT_EQ(store.visible().cursor, round + 1000) << "round " << round;
  }
}

// Composer draft keys end in company and person: setting is refused with a fixed message until the
// person is known, clearing is allowed regardless, and once p_me is known both c_1 and local are
// accepted as the company, but another person or company is not.
TEST(Store, ComposerDraftsBelongToTheirAccount) {
  Store store(defaultHost(), State{});  // nobody known yet
  ASSERT_TRUE(store.setComposerDraft("http://x:c_1:p_me", std::nullopt)) << "clearing works before the person is known";
  auto refused = store.setComposerDraft("http://x:c_1:p_me", json::Value(json::Object{}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "This draft belongs to another account.");

  Store known(defaultHost(), company());
  EXPECT_TRUE(known.setComposerDraft("http://x:c_1:p_me", json::Value(json::Object{})));
  EXPECT_TRUE(known.setComposerDraft("http://x:local:p_me", json::Value(json::Object{})));
  EXPECT_FALSE(known.setComposerDraft("http://x:c_1:p_bo", json::Value(json::Object{})));
  EXPECT_FALSE(known.setComposerDraft("http://x:c_2:p_me", json::Value(json::Object{})));
}

// Every refusal gives the same access message: an unknown item, a draft for another person, a key
// naming a different item than the draft, and a private item the person cannot read.
TEST(Store, ReplyDraftsAreCheckedAndTheirMentionsFollowTheText) {
  State s = company();
  auto items = *s.items;
  items.push_back(item("i_p", "a_1"));
  items.back().visibility = domain::Visibility::private_;
  s.items = share(items);
  Store store(defaultHost(), s);
  auto draft = [](std::string itemId, std::string person, std::string body) {
    return json::Value(json::Object{{"itemId", itemId}, {"companyId", "c_1"}, {"personId", person}, {"body", body}});
  };
  struct Case {
    std::string key;
    json::Value draft;
  };
  for (const Case& c : std::vector<Case>{{"c_1:p_me:i_x", draft("i_x", "p_me", "")},       // no such item
                                         {"c_1:p_me:i_1", draft("i_1", "p_bo", "")},       // someone else's
                                         {"c_1:p_me:i_2", draft("i_1", "p_me", "")},       // key of another item
                                         {"c_1:p_me:i_p", draft("i_p", "p_me", "")}}) {  // unreadable
    auto r = store.setReplyDraft(c.key, c.draft);
    ASSERT_FALSE(r) << c.key;
    EXPECT_EQ(r.error(), "You no longer have access to this item.");
  }

  // The p_bo mention covers positions 3 to 6 of "Hi @Bo, see", exactly "@Bo", so it stays; the p_x
  // mention claims "@X" at 0 to 2 where the text reads "Hi", so it is dropped.
  json::Value first = draft("i_1", "p_me", "Hi @Bo, see");
  first.asObject()->set("mentions", json::Array{json::Object{{"personId", "p_bo"}, {"start", 3}, {"end", 6}, {"text", "@Bo"}},
                                                json::Object{{"personId", "p_x"}, {"start", 0}, {"end", 2}, {"text", "@X"}}});
  ASSERT_TRUE(store.setReplyDraft("c_1:p_me:i_1", first));
  const json::Value* saved = field(store.get(), "replyDrafts")->get("c_1:p_me:i_1");
  EXPECT_EQ(saved->get("mentions")->asArray()->size(), 1u) << "a mention not at its range is dropped";

  // Typing before the mention moves it; "é" counts as one position, as on the page.
  ASSERT_TRUE(store.setReplyDraft("c_1:p_me:i_1", draft("i_1", "p_me", "Héllo @Bo, see")));
  saved = field(store.get(), "replyDrafts")->get("c_1:p_me:i_1");
  ASSERT_EQ(saved->get("mentions")->asArray()->size(), 1u);
  // In "Héllo @Bo, see" the @ is at index 6 counting é as one character; counted in UTF-8 bytes it
  // would be 7.
  EXPECT_EQ(*(*saved->get("mentions")->asArray())[0].get("start")->asInteger(), 6);
  // Breaking the name drops it.
  ASSERT_TRUE(store.setReplyDraft("c_1:p_me:i_1", draft("i_1", "p_me", "Héllo @B, see")));
  saved = field(store.get(), "replyDrafts")->get("c_1:p_me:i_1");
  // With "@B" in place of "@Bo" the mention text no longer matches, so the list empties rather
  // than the range shrinking.
  EXPECT_TRUE(saved->get("mentions")->asArray()->empty());
}

// Sets inside a successful batch publish once, bumping revision by one with the last cursor
// winning; a batch returning Failure passes its message out, restores the cursor of 2 and
// publishes nothing.
TEST(Store, BatchPublishesOnceAndRestoresOnFailure) {
  Store store(defaultHost(), company());
  auto revision = store.revision();
  auto ok = store.batch([&]() -> Done {
    Patch a, b;
    a.cursor = 1;
    b.cursor = 2;
    store.set(a);
    store.set(b);
    return {};
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_EQ(store.get().cursor, 2);

  auto failed = store.batch([&]() -> Done {
    Patch a;
    a.cursor = 9;
    store.set(a);
    return Failure("no");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no");
  EXPECT_EQ(store.get().cursor, 2);
  EXPECT_EQ(store.revision(), revision + 1);
}

// Narrowing p_me's access from a_1 and a_2 to a_1 removes, in a single revision, area a_2, item
// i_2 and its event e_2, the operation naming i_2 and e_2, and the local file, draft, notification
// and reaction tied to them, then sets privacyCleanupPending and raises photoCacheEpoch above
// zero.
TEST(Store, CollaboratorLosingASubjectLosesEverythingOnItInOneUpdate) {
  State s = company();
  auto people = *s.people;
  people[0] = person("p_me", domain::MembershipKind::collaborator);
  people[0].subjectAccessIds = std::vector<std::string>{"a_1", "a_2"};
  people[0].accessVersion = 1;
  s.people = share(people);
  s.pending = share(std::vector<PendingOp>{
      PendingOp{"op_1", "i_2", "reply", at(), {}, "e_2", "c_1", "p_me", json::Object{}, {}, {}},
      PendingOp{"op_2", "i_1", "reply", at(), {}, {}, "c_1", "p_me", json::Object{}, {}, {}}});
  s.fields.set("localFiles", json::Array{json::Object{{"id", "f_1"}, {"itemId", "i_2"}}});
  s.fields.set("replyDrafts", json::Object{{"c_1:p_me:i_2", json::Object{{"itemId", "i_2"}}},
                                           {"c_1:p_me:i_1", json::Object{{"itemId", "i_1"}}}});
  s.fields.set("notifications", json::Array{json::Object{{"id", "n_1"}, {"itemId", "i_2"}}});
  s.fields.set("reactions", json::Array{json::Object{{"replyEventId", "e_2"}, {"personId", "p_bo"}, {"emoji", "👍"}}});
  Store store(defaultHost(), s);
  // Both items are readable before the change, so the later absence of i_2 comes from the narrowed
  // access.
  ASSERT_EQ(store.visible().items->size(), 2u);

  auto revision = store.revision();
  people[0].subjectAccessIds = std::vector<std::string>{"a_1"};
  people[0].accessVersion = 2;
  Patch p;
  p.people = share(people);
  store.set(p);

  const State& now = store.get();
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_EQ(ids(*now.areas), (std::vector<std::string>{"a_1"}));
  EXPECT_EQ(ids(*now.items), (std::vector<std::string>{"i_1"}));
  EXPECT_EQ(ids(*now.events), (std::vector<std::string>{"e_1"}));
  EXPECT_EQ(ids(*now.pending), (std::vector<std::string>{"op_2"}));
  EXPECT_TRUE(field(now, "localFiles")->asArray()->empty());
  EXPECT_TRUE(field(now, "notifications")->asArray()->empty());
  EXPECT_TRUE(field(now, "reactions")->asArray()->empty());
  // Only the draft keyed to i_1 remains.
  EXPECT_EQ(field(now, "replyDrafts")->asObject()->size(), 1u);
  EXPECT_EQ(*field(now, "privacyCleanupPending"), json::Value(true));
  EXPECT_GT(store.photoCacheEpoch(), 0u);
}

// A set_order operation is kept or dropped whole: op_bad also lists readable i_1 and i_2, yet once
// i_3 turns private it goes entirely, while op_ok survives and the cleanup flag is set.
TEST(Store, SetOrderNamingOneUnreadableItemIsDroppedWhole) {
  State s = company();
  auto orderOp = [](std::string id, json::Array itemIds) {
    return PendingOp{std::move(id), "", "set_order", at(), {}, {}, "c_1", "p_me",
                     json::Object{{"itemIds", std::move(itemIds)}}, {}, {}};
  };
  s.pending = share(std::vector<PendingOp>{orderOp("op_ok", {"i_1", "i_2"}), orderOp("op_bad", {"i_1", "i_2", "i_3"})});
  auto items = *s.items;
  items.push_back(item("i_3", "a_1"));
  s.items = share(items);
  Store store(defaultHost(), s);

  auto privateNow = *store.get().items;
  privateNow[2].visibility = domain::Visibility::private_;  // owned by p_bo's subject: unreadable to p_me
  Patch p;
  p.items = share(privateNow);
  p.areas = store.get().areas;
  store.set(p);
  EXPECT_EQ(ids(*store.get().pending), (std::vector<std::string>{"op_ok"}));
  EXPECT_EQ(*field(store.get(), "privacyCleanupPending"), json::Value(true));
}

// p_me owns a_2; a private item p_bo sent there is theirs to read until they
// hand it on to a subject p_bo owns.
State withPrivateItemOfMine() {
  // Adds i_p as the third item, with a creation event and a reply from p_me whose text the next
  // test looks for in the saved document.
  State s = company();
  auto items = *s.items;
  items.push_back(item("i_p", "a_2"));
  items.back().visibility = domain::Visibility::private_;
  s.items = share(items);
  auto events = *s.events;
  events.push_back(event("e_p", "i_p", EventKind::created));
  events.push_back(event("e_pr", "i_p", EventKind::reply, "p_me", "Private answer"));
  s.events = share(events);
  return s;
}

// Reassigning i_p to a_1 with the Not mine label takes it out of p_me's reach, so the item, its
// two events and the undo record all go, the cleanup flag is set and neither the id nor the reply
// text appears in the saved text.
TEST(Store, HandingAPrivateItemOnRemovesItFromStateUndoAndTheSavedDocument) {
  Store store(defaultHost(), withPrivateItemOfMine());
  ASSERT_EQ(store.visible().items->size(), 3u);

  Item handedOn = (*store.get().items)[2];
  handedOn.areaId = "a_1";
  handedOn.version = 2;
  store.applyItem(handedOn, {event("e_nm", "i_p", EventKind::reassigned, "p_me")}, std::string("Not mine"), kNow);

  const State& now = store.get();
  EXPECT_EQ(ids(*now.items), (std::vector<std::string>{"i_1", "i_2"}));
  EXPECT_EQ(ids(*now.events), (std::vector<std::string>{"e_1", "e_2"}));
  EXPECT_FALSE(*now.undo) << "the undo record holds the item as it was";
  EXPECT_EQ(*field(now, "privacyCleanupPending"), json::Value(true));
  std::string saved = persistedText(now, {"http://localhost:8080", 0, kNow});
  EXPECT_EQ(saved.find("i_p"), std::string::npos);
  EXPECT_EQ(saved.find("Private answer"), std::string::npos);
}

// Loading can drop saved work too (the person lost access while away); the
// copies on disk still hold it, so the load must ask for the cleanup even
// though memory held nothing before.
TEST(Store, ALoadThatDropsUnreadableSavedWorkAsksForTheCleanup) {
  // Moving i_p to a_1 on disk makes it unreadable to p_me on load: only in that case is the
  // cleanup flag set and the item count drops from 3 to 2.
  for (bool unreadable : {false, true}) {
    State disk = withPrivateItemOfMine();
    if (unreadable) {
      auto items = *disk.items;
      items[2].areaId = "a_1";
      disk.items = share(items);
    }
    State memory;
    Store store(defaultHost(), memory);
    ASSERT_TRUE(store.hydrate(*json::parse(persistedText(disk, {"http://localhost:8080", 0, kNow}))->asObject()));
    const json::Value* flag = field(store.get(), "privacyCleanupPending");
    EXPECT_EQ(flag != nullptr && *flag == json::Value(true), unreadable);
    EXPECT_EQ(store.get().items->size(), unreadable ? 2u : 3u);
  }
}

// Closing i_2 with a label while connected queues a done operation expecting version 1, the item's
// version before the close; undo strictly before the window ends (4999) removes the operation and
// restores item, events and undo state, while undo at 5000 leaves the operation and the closed
// item in place.
TEST(Store, UndoWorksInsideTheWindowOnlyAndTakesTheQueuedOperationBack) {
  for (std::int64_t later : {std::int64_t{4999}, std::int64_t{5000}}) {
    Store store(defaultHost(), company());
    store.connected = true;
    Item before = (*store.get().items)[1];
    Item done = before;
    done.state = ItemState::done;
    done.version = 2;
    done.closedAt = at();
    auto closed = event("e_done", "i_2", EventKind::closed, "p_me");
    store.applyItem(done, {closed}, std::string("Done"), kNow);

    ASSERT_EQ(store.get().pending->size(), 1u);
    const PendingOp& op = store.get().pending->front();
    EXPECT_EQ(op.kind, "done");
    // The label holds the operation in the queue for the whole window, where undo can still take
    // it back; without a label it is ready at kNow.
    EXPECT_EQ(*op.readyAt, kNow + UNDO_WINDOW_MS);
    EXPECT_EQ(*op.payload->get("expectedVersion")->asInteger(), 1);

    store.undo(kNow + later);
    if (later < UNDO_WINDOW_MS) {
      EXPECT_TRUE(store.get().pending->empty());
      EXPECT_EQ((*store.get().items)[1], before);
      EXPECT_EQ(store.get().events->size(), 2u);
      EXPECT_FALSE(*store.get().undo);
    } else {
      EXPECT_EQ(store.get().pending->size(), 1u) << "after the window the operation stays";
      EXPECT_EQ((*store.get().items)[1].state, ItemState::done);
    }
  }
}

// While connected each event kind maps to one queued operation, a closed event with withdrawn data
// maps to withdraw instead of done, and claimed queues nothing; without a label the operation is
// ready at kNow and no undo record appears.
TEST(Store, ApplyItemMapsEventsToOperationsOnlyWhenConnected) {
  struct Case {
    EventKind kind;
    bool withdrawn;
    const char* operation;
  };
  for (const Case& c : std::vector<Case>{{EventKind::owner_transferred, false, "transfer_owner"},
                                         {EventKind::closed, true, "withdraw"},
                                         {EventKind::closed, false, "done"},
                                         {EventKind::reply, false, "reply"},
                                         {EventKind::reassigned, false, "reassign"},
                                         {EventKind::snoozed, false, "snooze"},
                                         {EventKind::woken, false, "wake"},
                                         {EventKind::reopened, false, "reopen"},
                                         {EventKind::retyped, false, "retype"},
                                         {EventKind::due_changed, false, "change_due"},
                                         {EventKind::claimed, false, nullptr}}) {
    Store store(defaultHost(), company());
    store.connected = true;
    Item next = (*store.get().items)[1];
    next.version = 2;
    auto e = event("e_x", "i_2", c.kind, "p_me");
    if (c.withdrawn) e.data.set("withdrawn", true);
    store.applyItem(next, {e}, std::nullopt, kNow);
    if (!c.operation) {
      EXPECT_TRUE(store.get().pending->empty());
      continue;
    }
    ASSERT_EQ(store.get().pending->size(), 1u) << c.operation;
    EXPECT_EQ(store.get().pending->front().kind, c.operation);
    EXPECT_EQ(*store.get().pending->front().readyAt, kNow);
    EXPECT_FALSE(*store.get().undo) << "no label leaves undo as it was";
  }
  // Not connected, even a labelled reply queues nothing.
  Store local(defaultHost(), company());
  Item next = (*local.get().items)[1];
  local.applyItem(next, {event("e_x", "i_2", EventKind::reply, "p_me")}, std::string("Reply"), kNow);
  EXPECT_TRUE(local.get().pending->empty());
}

// A reassignment flagged explicitSubjectChoice records a routing example under the company id
// prefixed with local:, undo removes it again, and a move to the catch-all a_all records nothing.
TEST(Store, ExplicitSubjectChoiceTeachesTheLocalMatcherAndUndoForgetsIt) {
  Store store(defaultHost(), company());
  Item moved = (*store.get().items)[0];
  moved.areaId = "a_2";
  moved.version = 2;
  moved.updatedAt = at();
  auto e = event("e_r", "i_1", EventKind::reassigned, "p_me");
  e.data.set("explicitSubjectChoice", true);
  store.applyItem(moved, {e}, std::string("Moved"), kNow);
  auto lessons = store.examplesForRouting("c_1");
  ASSERT_EQ(lessons.size(), 1u);
  EXPECT_EQ(lessons[0].companyId, "local:c_1");
  EXPECT_EQ(lessons[0].areaId, "a_2");

  store.undo(kNow + 1);
  EXPECT_TRUE(store.examplesForRouting("c_1").empty());

  // The catch-all teaches nothing.
  moved.areaId = "a_all";
  store.applyItem(moved, {e}, std::nullopt, kNow);
  EXPECT_TRUE(store.examplesForRouting("c_1").empty());
}

// Each case pairs a saved closed version with an open in-memory version: the saved copy wins on a
// tie (3, 3) or when newer (4, 3), memory only when strictly newer (3, 4), so a tie never reopens
// a closed item; hydrate also sets hydrated and takes the saved cursor of 5.
TEST(Store, HydrateMergesByVersionAndNeverReopensAClosedItem) {
  struct Case {
    std::int64_t saved, memory;
    ItemState expected;
  };
  for (const Case& c : std::vector<Case>{{3, 3, ItemState::done}, {3, 4, ItemState::open}, {4, 3, ItemState::done}}) {
    State seed = company();
    seed.hydrated = false;
    auto items = *seed.items;
    items[0].version = c.memory;  // open in memory (a seed or early network data)
    seed.items = share(items);
    Store store(defaultHost(), seed);

    State disk = company();
    auto saved = *disk.items;
    saved[0].version = c.saved;
    saved[0].state = ItemState::done;
    saved[0].closedAt = at(-kDay);
    disk.items = share(saved);
    disk.cursor = 5;
    auto text = persistedText(disk, {"http://localhost:8080", 5, kNow});
    ASSERT_TRUE(store.hydrate(*json::parse(text)->asObject()));
    EXPECT_EQ((*store.get().items)[0].state, c.expected) << c.saved << " vs " << c.memory;
    EXPECT_TRUE(store.get().hydrated);
    EXPECT_EQ(store.get().cursor, 5);
  }
}

// Saved events come first in saved order and memory-only ones follow, so e_1 and e_2 appear once
// and e_new last; the outbox is the saved one alone, dropping op_mem, and seenFirstRun comes from
// disk.
TEST(Store, HydrateKeepsSavedOutboxAndPutsSavedEventsFirst) {
  State memory = company();
  memory.hydrated = false;
  auto events = *memory.events;
  events.push_back(event("e_new", "i_1", EventKind::reply, "p_bo", "late"));
  memory.events = share(events);
  memory.pending = share(std::vector<PendingOp>{PendingOp{"op_mem", "i_1", "reply", at()}});
  Store store(defaultHost(), memory);

  State disk = company();
  auto diskEvents = *disk.events;
  diskEvents.insert(diskEvents.begin(), event("e_old", "i_1", EventKind::claimed));
  disk.events = share(diskEvents);
  disk.pending = share(std::vector<PendingOp>{PendingOp{"op_disk", "i_1", "reply", at()}});
  disk.seenFirstRun = true;
  ASSERT_TRUE(store.hydrate(*json::parse(persistedText(disk, {"", 0, kNow}))->asObject()));
  EXPECT_EQ(ids(*store.get().events), (std::vector<std::string>{"e_old", "e_1", "e_2", "e_new"}));
  EXPECT_EQ(ids(*store.get().pending), (std::vector<std::string>{"op_disk"}));
  EXPECT_TRUE(store.get().seenFirstRun);
}

// A second markHydrated publishes nothing; setUpCompany clears items and events, takes the
// timezone and installs the given people and areas, which are then looked up by id, with null for
// an unknown one.
TEST(Store, SetUpCompanyEmptiesWorkAndMarkHydratedSetsOnce) {
  State s = company();
  s.hydrated = false;
  Store store(defaultHost(), s);
  store.markHydrated();
  auto revision = store.revision();
  store.markHydrated();
  EXPECT_EQ(store.revision(), revision);
  store.setUpCompany("Beta", "Europe/Berlin", *s.people, *s.areas);
  EXPECT_TRUE(store.get().items->empty());
  EXPECT_TRUE(store.get().events->empty());
  EXPECT_EQ(store.get().timezone, "Europe/Berlin");
  EXPECT_EQ(store.person("p_bo")->name, "Person p_bo");
  EXPECT_EQ(store.area("a_nope"), nullptr);
}

// wakeExpiredLocal returns how many items it woke and wakes none when its last argument is false,
// when connected or when the time does not parse; otherwise it opens only snoozes already past
// (the first item, due just before now, not the second, a day ahead) in a single revision.
TEST(Store, WakeExpiredLocalWakesDueSnoozesInOneUpdate) {
  State s = company();
  auto items = *s.items;
  for (auto& i : items) {
    i.state = ItemState::snoozed;
    i.hasSnoozed = true;
  }
  items[0].snoozedUntil = at(-1);
  items[1].snoozedUntil = at(kDay);
  s.items = share(items);
  Store store(defaultHost(), s);
  EXPECT_EQ(wakeExpiredLocal(store, at(), false), 0u) << "only a local scope";
  store.connected = true;
  EXPECT_EQ(wakeExpiredLocal(store, at(), true), 0u) << "the service decides when connected";
  store.connected = false;
  EXPECT_EQ(wakeExpiredLocal(store, "not a time", true), 0u);
  auto revision = store.revision();
  EXPECT_EQ(wakeExpiredLocal(store, at(), true), 1u);
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_EQ((*store.get().items)[0].state, ItemState::open);
  EXPECT_EQ((*store.get().items)[1].state, ItemState::snoozed);
}

}  // namespace
