// "Not mine": the list's decision (other owners, the router again, nobody),
// the subjects the conversation's sheet offers, and a named subject teaching
// the local matcher.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/json.hpp"
#include "veltrin/queue_screen/not_mine.hpp"

using namespace veltrin;
using namespace veltrin::store::testing;

namespace {

using domain::Area;
using domain::Item;
using domain::ItemState;

// The first owner seeds the `area` fixture and the full list then replaces it, so `owners` must
// not be empty. An empty parent leaves parentId unset.
Area subject(std::string id, std::string name, std::vector<std::string> owners, std::string parent = {}) {
  Area a = area(std::move(id), owners.front());
  a.name = std::move(name);
  a.ownerIds = std::move(owners);
  if (!parent.empty()) a.parentId = std::move(parent);
  return a;
}

// p_me owns the invoices alone; the van is Bo's, the parts are shared by Bo
// and Cy, and the tyres sit inside the fleet group.
struct World {
  // Index 3 is p_gone, whom the constructor deactivates.
  std::vector<domain::Person> people{person("p_me"), person("p_bo"), person("p_cy"), person("p_gone")};
  std::vector<Area> areas{
      subject("a_invoices", "Invoices", {"p_me"}),
      subject("a_van", "Van", {"p_bo"}),
      subject("a_parts", "Spare parts", {"p_bo", "p_cy"}),
      subject("a_fleet", "Fleet", {"p_bo"}),
      subject("a_tyres", "Tyres", {"p_me"}, "a_fleet"),
      subject("a_old", "Old van", {"p_gone"}),
  };
  // The actor is p_me at the fixed time. The mutable counter hands out event ids e_1, e_2 and so
  // on, one sequence per World.
  domain::ActionContext action{std::string("p_me"), true, at(), [n = 0]() mutable { return "e_" + std::to_string(++n); }};
  World() { people[3].deactivatedAt = at(-kDay); }

  // Delivery windows are judged in Stockholm time, which sets the scheduled time expected below.
  NotMineInputs inputs() const {
    DeliveryRules rules;
    rules.timezone = "Europe/Stockholm";
    return NotMineInputs{areas, people, action, rules, std::nullopt, defaultHost()};
  }
};

// i_1, owned by p_me as its only eligible owner.
Item mine(std::string areaId, std::string body) {
  Item i = item("i_1", std::move(areaId));
  i.body = std::move(body);
  i.ownerId = "p_me";
  i.eligibleOwnerIds = std::vector<std::string>{"p_me"};
  return i;
}

TEST(NotMineFromTheList, DecidesByOwnersThenRouterThenNobody) {
  World w;
  // p_gone is deactivated, so p_cy is the single other active owner of Invoices and takes the item
  // directly.
  w.areas[0].ownerIds = std::vector<std::string>{"p_me", "p_gone", "p_cy"};  // only Cy is another active owner
  w.areas[2].ownerIds = std::vector<std::string>{"p_bo", "p_me", "p_cy"};
  // kNow is 13:00 in Stockholm: the next window is 16:30.
  const std::string nextWindow = "2025-03-10T15:30:00.000Z";

  struct Case {
    const char* what;
    std::string areaId;
    std::string body;
    SendBackKind kind;
    std::optional<std::string> owner;
    std::vector<std::string> eligible;
    std::optional<std::string> landsIn;
  };
  // Each case gives the expected outcome kind, the owner afterwards (none when it is shared or
  // unrouted), the eligible owners and the landing subject.
  for (const Case& c : std::vector<Case>{
           {"one other owner takes it", "a_invoices", "Pay the invoice", SendBackKind::to_owners, "p_cy", {"p_cy"},
            "a_invoices"},
           {"several share it unclaimed", "a_parts", "Order spare parts", SendBackKind::to_owners, std::nullopt,
            {"p_bo", "p_cy"}, "a_parts"},
           {"the router finds the van", "a_tyres", "The van needs a service at the van garage",
            SendBackKind::rerouted, "p_bo", {"p_bo"}, "a_van"},
           {"nobody else fits", "a_tyres", "Plan the summer party", SendBackKind::to_nobody, std::nullopt, {},
            "a_tyres"},
       }) {
    auto sent = sendBackFromList(mine(c.areaId, c.body), w.inputs());
    ASSERT_TRUE(sent) << c.what << ": " << sent.error();
    EXPECT_EQ(sent->kind, c.kind) << c.what;
    const Item& next = sent->change.item;
    EXPECT_EQ(next.ownerId, c.owner) << c.what;
    EXPECT_EQ(domain::eligibleOwnersOf(next), c.eligible) << c.what;
    EXPECT_EQ(next.areaId, c.landsIn) << c.what;
    // One send-back bumps the version from 1 to 2 and records exactly one event, naming p_me as
    // "from" and carrying no explicit subject choice.
    EXPECT_EQ(next.version, 2) << c.what;
    ASSERT_EQ(sent->change.events.size(), 1u) << c.what;
    const json::Object& data = sent->change.events.front().data;
    EXPECT_EQ(data.find("from")->asString() ? *data.find("from")->asString() : "", "p_me") << c.what;
    EXPECT_FALSE(data.contains("explicitSubjectChoice")) << c.what;
    // Nobody found leaves the item in needs_routing. Otherwise it is scheduled for the next
    // window, and claimedAt and the event's "to" are set only when a single owner takes it.
    if (c.kind == SendBackKind::to_nobody) {
      EXPECT_EQ(next.state, ItemState::needs_routing) << c.what;
    } else {
      EXPECT_EQ(next.state, ItemState::scheduled) << c.what;
      EXPECT_EQ(next.deliverAt, nextWindow) << c.what;
      EXPECT_EQ(next.claimedAt.isNull(), !c.owner) << c.what;
      EXPECT_EQ(data.find("to")->isNull(), !c.owner) << c.what;
    }
  }
}

TEST(NotMineFromTheList, RerouteSkipsThePersonsOwnSubjectsWithoutTurningGroupsIntoDestinations) {
  World w;
  // Only the tyres (the person's own) and their group match; the group is no destination.
  EXPECT_FALSE(reroute(mine("a_invoices", "New tyres for the fleet tyres"), "p_me", w.areas, w.people, std::nullopt,
                       defaultHost()));
  // A subject whose only other owner left is no destination either.
  EXPECT_FALSE(reroute(mine("a_invoices", "Sell the old van"), "p_bo", {w.areas[5]}, w.people, std::nullopt,
                       defaultHost()));
  // Van, owned by p_bo, is the first match the person does not own; the explanation names that
  // owner and the subject.
  auto found = reroute(mine("a_invoices", "The van needs a service at the van garage"), "p_me", w.areas, w.people,
                       std::nullopt, defaultHost());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->areaId, "a_van");
  EXPECT_EQ(found->ownerId, "p_bo");
  EXPECT_EQ(found->explanation, "Person p_bo owns Van.");
}

TEST(NotMineFromTheList, RefusesWhatIsNotThePersonsToSendBack) {
  World w;
  // The item now belongs to p_bo, so p_me may not send it back.
  Item other = mine("a_van", "Fix the van");
  other.ownerId = "p_bo";
  auto sent = sendBackFromList(other, w.inputs());
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "Only the current owner can send this back.");
}

TEST(NotMineSheet, OffersOtherOwnedLeavesByPathAndMovesTheItemThere) {
  World w;
  Item it = mine("a_van", "Fix the van");
  it.ownerId = "p_me";
  std::vector<std::string> paths;
  for (const SubjectChoice& c : notMineSubjects(it, "p_me", w.areas, w.people, defaultHost())) paths.push_back(c.path);
  // Not the item's own (Van), not a group (Fleet), not the person's alone
  // (Invoices, Tyres), not one whose owner left (Old van).
  EXPECT_EQ(paths, (std::vector<std::string>{"Spare parts"}));

  // A subject with two owners clears the owner and offers the item to both. The event marks the
  // subject as explicitly chosen.
  auto moved = sendToSubject(it, std::string("a_parts"), w.inputs());
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->item.areaId, "a_parts");
  EXPECT_FALSE(moved->item.ownerId);
  EXPECT_EQ(domain::eligibleOwnersOf(moved->item), (std::vector<std::string>{"p_bo", "p_cy"}));
  EXPECT_EQ(moved->events.front().data.find("explicitSubjectChoice")->asBool(), true);

  // With no subject chosen the item stays in Van without an owner and waits for routing.
  auto skipped = sendToSubject(it, std::nullopt, w.inputs());
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->item.state, ItemState::needs_routing);
  EXPECT_EQ(skipped->item.areaId, "a_van");
  EXPECT_FALSE(skipped->item.ownerId);

  // Old van's only owner is deactivated, so it is refused as a destination.
  auto gone = sendToSubject(it, std::string("a_old"), w.inputs());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "That subject is no longer available.");
}

TEST(NotMineSheet, ANamedSubjectTeachesTheLocalMatcherThroughTheStore) {
  Core core(defaultHost());
  World w;
  Item it = mine("a_van", "Fix the van");
  // Only people, areas, the item and meId are loaded; no fields or events are needed for this
  // path.
  core.store.set([&](const store::State&) {
    store::Patch p;
    p.people = store::share(w.people);
    p.areas = store::share(w.areas);
    p.items = store::share(std::vector<Item>{it});
    p.meId = std::string("p_me");
    p.hydrated = true;
    return p;
  });
  std::string answer = call(core, "queueScreen.sendToSubject",
                            R"({"itemId":"i_1","areaId":"a_parts","now":")" + at() + R"("})");
  // The boundary wraps the result under "ok", and that object carries its own ok flag, the new
  // item and its events.
  auto parsed = json::parse(answer);
  ASSERT_TRUE(parsed) << answer;
  const json::Value& ok = *parsed->get("ok");
  ASSERT_EQ(ok.get("ok")->asBool(), true) << answer;
  auto next = domain::fromJson<Item>(*ok.get("item"));
  ASSERT_TRUE(next);
  std::vector<domain::ItemEvent> events;
  for (const json::Value& e : *ok.get("events")->asArray()) events.push_back(*domain::fromJson<domain::ItemEvent>(e));
  // Applying the returned change through the store records one routing example for company c_1,
  // pointing at a_parts.
  core.store.applyItem(*next, events, std::string("Done."), kNow);
  auto lessons = core.store.examplesForRouting("c_1");
  ASSERT_EQ(lessons.size(), 1u);
  EXPECT_EQ(lessons.front().areaId, "a_parts");

  // A refusal is an answer, an unknown item an error.
  EXPECT_NE(call(core, "queueScreen.sendBack", R"({"itemId":"i_1","now":")" + at() + R"("})").find(R"("ok":false)"),
            std::string::npos);
  // After the move i_1 has no owner, so the sendBack above is refused with ok:false. i_x is not
  // among the store's items, so this call gives an error.
  EXPECT_NE(call(core, "queueScreen.sendBack", R"({"itemId":"i_x","now":0})").find("error"), std::string::npos);
}

}  // namespace
