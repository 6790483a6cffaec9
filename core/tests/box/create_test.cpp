// A request written in the Box of a local workspace: where the matcher sends
// it, when it arrives, what it is due, and the "@name" hint.
#include <gtest/gtest.h>

#include "veltrin/box/create.hpp"
#include "veltrin/box/hint.hpp"
#include "veltrin/instant.hpp"

using namespace veltrin;
using domain::Area;
using domain::ItemState;
using domain::Person;

namespace {

// Every person is in company c_1, with an email built from the id.
Person person(std::string id, std::string name) {
  Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = std::move(name);
  p.email = p.id + "@example.com";
  return p;
}

// The first owner becomes ownerId; an empty owner list leaves it unset while ownerIds stays empty.
Area subject(std::string id, std::string name, std::vector<std::string> owners, std::vector<std::string> aliases = {}) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = std::move(name);
  a.aliases = std::move(aliases);
  a.ownerId = owners.empty() ? std::nullopt : std::optional<std::string>(owners.front());
  a.ownerIds = owners;
  return a;
}

// Each test gets a fresh store where the current user is p_ada, with three people and three
// subjects, one of them owned by two people.
struct Workspace {
  store::Store store{defaultHost()};
  Workspace() {
    store::Patch p;
    p.meId = "p_ada";
    p.timezone = "Europe/Stockholm";
    p.people = store::share(std::vector<Person>{person("p_ada", "Ada Lind"), person("p_oli", "Oliver Berg"),
                                                 person("p_bo", "Bo Ek")});
    p.areas = store::share(std::vector<Area>{
        subject("a_inv", "Invoices", {"p_oli"}, {"invoice", "billing", "payment"}),
        subject("a_web", "Website", {"p_ada"}, {"website", "homepage"}),
        subject("a_ship", "Shipping", {"p_oli", "p_bo"}, {"shipping", "parcel", "delivery"})});
    store.set(p);
  }
};

// Tuesday 10:00 in Stockholm (UTC+1 in December).
const std::int64_t kNow = *parseInstant("2026-12-15T09:00:00Z");

// A request holding only its body; tests set subject, urgency, window and due choice on it
// afterwards.
box::Request request(std::string body) { return box::Request{std::move(body)}; }

}  // namespace

// Per case: work for someone else waits for the next window unless urgent, a subject the sender
// owns opens at once as own work, and a two-owner subject leaves the item with no single owner.
TEST(BoxCreate, ChosenSubjectsDecideOwnerStateAndDelivery) {
  Workspace w;
  struct Case {
    std::string area;
    bool urgent;
    ItemState state;
    bool own;
    const char* owner;  // nullptr: shared, no owner
    const char* deliverAt;
  } cases[] = {
      {"a_inv", false, ItemState::scheduled, false, "p_oli", "2026-12-15T12:00:00.000Z"},  // next window 13:00
      {"a_inv", true, ItemState::open, false, "p_oli", "2026-12-15T09:00:00.000Z"},
      {"a_web", false, ItemState::open, true, "p_ada", "2026-12-15T09:00:00.000Z"},
      {"a_ship", false, ItemState::scheduled, false, nullptr, "2026-12-15T12:00:00.000Z"},
  };
  for (const Case& c : cases) {
    box::Request r = request("Please look at this");
    r.areaId = c.area;
    r.urgent = c.urgent;
    auto made = box::createLocal(w.store, r, kNow);
    ASSERT_TRUE(made) << made.error();
    SCOPED_TRACE(c.area);
    EXPECT_EQ(made->item.state, c.state);
    EXPECT_EQ(made->outcome.own, c.own);
    EXPECT_EQ(made->outcome.kind, box::Outcome::Kind::routed);
    // nullptr in the table stands for no owner.
    EXPECT_EQ(made->item.ownerId, c.owner ? std::optional<std::string>(c.owner) : std::nullopt);
    EXPECT_EQ(made->item.deliverAt, c.deliverAt);
    // Only items delivered straight away carry deliveredAt.
    EXPECT_EQ(made->item.deliveredAt.has_value(), c.state == ItemState::open);
    EXPECT_EQ(made->item.senderId, "p_ada");
    EXPECT_EQ(made->events.size(), 2u);
  }
}

// A chosen window later than now is kept as is, and choosing tomorrow as due gives a fixed, not
// inferred, deadline.
TEST(BoxCreate, AChosenLaterWindowIsKeptAndTheDueChoiceIsADeadline) {
  Workspace w;
  box::Request r = request("Pay the printer invoice");
  r.areaId = "a_inv";
  r.chosenWindow = *parseInstant("2026-12-15T15:30:00Z");  // 16:30 local
  r.due = DueChoice::tomorrow;
  auto made = box::createLocal(w.store, r, kNow);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->item.deliverAt, "2026-12-15T15:30:00.000Z");
  EXPECT_EQ(made->item.dueAt, "2026-12-16T16:00:00.000Z");
  EXPECT_FALSE(made->item.dueIsInferred);

  // The same request with the automatic due choice still gets a due time, now marked as inferred.
  r.due = DueChoice::auto_;
  made = box::createLocal(w.store, r, kNow);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->item.dueIsInferred);
  EXPECT_TRUE(made->item.dueAt.has_value());
}

// Text that fits no subject or alias is held at once for routing, with no owner.
TEST(BoxCreate, NothingFitsHoldsTheItemNow) {
  Workspace w;
  auto made = box::createLocal(w.store, request("zxqv blorp"), kNow);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->outcome.kind, box::Outcome::Kind::held);
  EXPECT_EQ(made->item.state, ItemState::needs_routing);
  EXPECT_FALSE(made->item.ownerId);
  EXPECT_EQ(made->item.deliverAt, "2026-12-15T09:00:00.000Z");
}

// Blank text, bodies over 4000 characters and an unknown subject are refused; exactly 4000
// characters is accepted.
TEST(BoxCreate, RefusesWhatCannotBeARequest) {
  Workspace w;
  EXPECT_FALSE(box::createLocal(w.store, request("  \n "), kNow));
  EXPECT_FALSE(box::createLocal(w.store, request(std::string(4001, 'a')), kNow));
  EXPECT_TRUE(box::createLocal(w.store, request(std::string(4000, 'a')), kNow));
  box::Request gone = request("Hello");
  gone.areaId = "a_missing";
  EXPECT_FALSE(box::createLocal(w.store, gone, kNow));
}

// Once the only owner of Invoices is deactivated, matching no longer routes there, and choosing it
// explicitly fails with a message.
TEST(BoxCreate, NewWorkNeverGoesToASubjectWhoseOwnerHasLeft) {
  Workspace w;
  const std::string invoice = "Please pay the overdue invoice";
  auto before = box::createLocal(w.store, request(invoice), kNow);
  ASSERT_TRUE(before) << before.error();
  ASSERT_EQ(before->item.areaId, "a_inv") << "the text fits Invoices while Oliver owns it";

  auto people = *w.store.get().people;
  // people[1] is p_oli, in the order Workspace added the people.
  people[1].deactivatedAt = "2026-12-01T00:00:00.000Z";  // Oliver, owner of Invoices, has left
  store::Patch left;
  left.people = store::share(std::move(people));
  w.store.set(left);

  auto routed = box::createLocal(w.store, request(invoice), kNow);
  ASSERT_TRUE(routed) << routed.error();
  EXPECT_NE(routed->item.areaId, "a_inv");
  EXPECT_NE(routed->item.ownerId, "p_oli");

  box::Request chosen = request(invoice);
  chosen.areaId = "a_inv";
  auto refused = box::createLocal(w.store, chosen, kNow);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "That subject is no longer available.");
}

// A handle gives a hint only when it fits exactly one known name; short handles, handles inside an
// email address and ambiguous ones give none.
TEST(BoxNameHint, HandlesResolveToOneKnownName) {
  Workspace w;
  auto known = box::knownNames(w.store.get());
  auto hint = [&](std::string_view text) {
    auto h = box::nameHint(text, known, defaultHost());
    return h ? h->name : std::string("-");
  };
  EXPECT_EQ(hint("@oli can you pay this"), "Oliver Berg");
  EXPECT_EQ(hint("ask (@oliver.berg)"), "Oliver Berg");
  EXPECT_EQ(hint("@al about the site"), "-");           // too short
  EXPECT_EQ(hint("mail ada@example.com"), "-");         // an address, not a handle
  auto oliver = box::nameHint("@oli", known, defaultHost());
  ASSERT_TRUE(oliver);
  // The hint also lists the subjects the person owns, including the shared one.
  EXPECT_EQ(oliver->subjects, (std::vector<std::string>{"Invoices", "Shipping"}));

  // A second known name that also starts with "Oli" makes "@oli" ambiguous, while "@oliver" still
  // fits one.
  known.push_back({"Olivia Holm", {}});
  EXPECT_EQ(hint("@oli"), "-");
  EXPECT_EQ(hint("@oliver"), "Oliver Berg");
}

// Six windows from kNow: the first falls later the same local day, and the third is already on the
// next day.
TEST(BoxWindows, SixBeatsLabelledByLocalDay) {
  Workspace w;
  auto windows = box::deliveryWindows(w.store.get(), kNow, defaultHost());
  ASSERT_TRUE(windows) << windows.error();
  ASSERT_EQ(windows->size(), 6u);
  EXPECT_EQ(formatInstant((*windows)[0].at), "2026-12-15T12:00:00.000Z");
  EXPECT_EQ((*windows)[0].dayOffset, 0);
  EXPECT_EQ((*windows)[2].dayOffset, 1);
}
