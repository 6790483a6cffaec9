// What the passes after every update take away: an undo record whose item is
// no longer readable, agent runs on private or unreadable items, and reply
// delivery lists naming replies the person may not read.
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/store/store.hpp"
#include "workspace.hpp"

using namespace veltrin;
using namespace veltrin::store;
using namespace veltrin::store::testing;
using domain::EventKind;
using domain::Item;
using domain::ItemState;
using domain::Visibility;

namespace {

Item privateItem(std::string id, std::string areaId) {
  Item i = item(std::move(id), std::move(areaId));
  i.visibility = Visibility::private_;
  return i;
}

State withItem(State s, Item extra) {
  auto items = *s.items;
  items.push_back(std::move(extra));
  s.items = share(std::move(items));
  return s;
}

// The strings of a JSON list, or the "id" of each of its objects.
std::vector<std::string> ids(const json::Value* list) {
  std::vector<std::string> out;
  if (!list || !list->isArray()) return out;
  for (const auto& v : *list->asArray()) {
    const json::Value* id = v.isString() ? &v : v.get("id");
    out.push_back(id && id->isString() ? *id->asString() : std::string("?"));
  }
  return out;
}

TEST(PrivacyPass, AnUndoRecordGoesWithTheRightToReadItsItem) {
  // i_3 is private on a_2, which p_me owns: p_me reads it and finishes it.
  Store store(defaultHost(), withItem(company(), privateItem("i_3", "a_2")));
  Item done = store.get().items->back();
  done.state = ItemState::done;
  done.version = 2;
  done.closedAt = at();
  store.applyItem(done, {event("e_done", "i_3", EventKind::closed, "p_me")}, std::string("Done"), kNow);
  ASSERT_TRUE(*store.get().undo);

  // a_2 passes to p_bo inside the undo window.
  auto areas = *store.get().areas;
  areas[1] = area("a_2", "p_bo");
  Patch handedOver;
  handedOver.areas = share(std::move(areas));
  store.set(handedOver);
  EXPECT_FALSE(*store.get().undo);

  store.undo(kNow + 1);
  EXPECT_FALSE(std::ranges::any_of(*store.get().items, [](const Item& i) { return i.id == "i_3"; }))
      << "Undo wrote the private item back";
}

TEST(AgentRunPass, KeepsRunsOnlyOnReadableSharedItemsOfTheAccount) {
  // p_me is a collaborator on a_2 only: i_1 (a_1) is public but unreadable,
  // i_3 is readable but private.
  State s = withItem(company(), privateItem("i_3", "a_2"));
  auto people = *s.people;
  people[0] = person("p_me", domain::MembershipKind::collaborator);
  people[0].subjectAccessIds = std::vector<std::string>{"a_2"};
  s.people = share(std::move(people));
  auto runs = [](std::string account) {
    json::Array list;
    for (const char* itemId : {"i_1", "i_2", "i_3", "i_gone"})
      list.push_back(json::Object{{"id", std::string("run_") + itemId}, {"itemId", itemId}});
    return json::Value(json::Object{{"account", std::move(account)}, {"runs", std::move(list)}});
  };
  Patch touched;
  touched.field("agentRuns", json::Value(nullptr));

  s.fields.set("agentRuns", runs("c_1:p_me"));
  State kept = agentRunPass(s, touched);
  EXPECT_EQ(ids(kept.fields.get("agentRuns")->get("runs")), (std::vector<std::string>{"run_i_2"}));

  s.fields.set("agentRuns", runs("c_1:p_bo"));
  EXPECT_FALSE(agentRunPass(s, touched).fields.get("agentRuns")) << "another account's runs go whole";
}

TEST(ReplyDeliveryPass, ListsKeepOnlyRepliesOnReadableItems) {
  // i_3 is private on p_bo's a_1: its reply e_3 is not p_me's to know about.
  // e_1 is not a reply at all.
  State s = withItem(company(), privateItem("i_3", "a_1"));
  auto events = *s.events;
  events.push_back(event("e_3", "i_3", EventKind::reply, "p_bo", "Secret"));
  events.push_back(event("e_4", "i_1", EventKind::reply, "p_bo", "Open"));
  s.events = share(std::move(events));
  auto delivery = [](std::string account) {
    return json::Value(json::Object{
        {"account", std::move(account)},
        {"confirmedIds", json::Array{"e_2", "e_3", "e_1"}},
        {"receivedIds", json::Array{"e_4", "e_3"}},
        {"readIds", json::Array{"e_2"}},
        {"readRequests", json::Array{"e_3", "e_4"}},
        {"receipts", json::Array{json::Object{{"id", "e_2"}, {"replyEventId", "e_2"}},
                                 json::Object{{"id", "e_3"}, {"replyEventId", "e_3"}}}}});
  };
  Patch touched;
  touched.events = s.events;

  s.fields.set("replyDelivery", delivery("c_1:p_me"));
  State filtered = replyDeliveryPass(s, touched);
  const json::Value& kept = *filtered.fields.get("replyDelivery");
  EXPECT_EQ(ids(kept.get("confirmedIds")), (std::vector<std::string>{"e_2"}));
  EXPECT_EQ(ids(kept.get("receivedIds")), (std::vector<std::string>{"e_4"}));
  EXPECT_EQ(ids(kept.get("readIds")), (std::vector<std::string>{"e_2"}));
  EXPECT_EQ(ids(kept.get("readRequests")), (std::vector<std::string>{"e_4"}));
  EXPECT_EQ(ids(kept.get("receipts")), (std::vector<std::string>{"e_2"}));

  s.fields.set("replyDelivery", delivery("c_1:p_bo"));
  EXPECT_FALSE(replyDeliveryPass(s, touched).fields.get("replyDelivery")) << "another account's lists go whole";
}

}  // namespace
