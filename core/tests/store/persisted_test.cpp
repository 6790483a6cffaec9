// The saved document: its field order, what it leaves out, when it is valid,
// which workspace it belongs to, and what a collaborator's copy may hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/store/persisted.hpp"
#include "veltrin/store/restriction.hpp"
#include "veltrin/store/store.hpp"
#include "workspace.hpp"

using namespace veltrin;
using namespace veltrin::store;
using namespace veltrin::store::testing;
using domain::ItemState;

namespace {

std::vector<std::string> keys(const json::Value& doc) {
  std::vector<std::string> out;
  for (const auto& [k, v] : *doc.asObject()) out.push_back(k);
  return out;
}

// Saved fields set in State::fields sit between the fixed fields at set positions, so adding or
// moving a saved field means updating this expected list; placements is set here yet must not
// appear at all.
TEST(SavedDocument, FieldsComeInTheirOrder) {
  State s = company();
  s.fields.set("replyDelivery", json::Object{{"account", "c_1:p_me"}});
  s.fields.set("composerDrafts", json::Object{});
  s.fields.set("personalPins", json::Object{});
  s.fields.set("placements", json::Object{});  // memory only
  // The options give the origin, a cursor of 3 and kNow as save time; both come back unchanged,
  // with savedAt equal to at() with no offset, the formatted kNow.
  auto doc = json::parse(persistedText(s, {"http://localhost:8080", 3, kNow, true}));
  ASSERT_TRUE(doc);
  EXPECT_EQ(keys(*doc), (std::vector<std::string>{"replyDelivery", "apiOrigin", "composerDrafts", "version", "cursor",
                                                  "personalPins", "companyName", "seenFirstRun", "meId", "timezone",
                                                  "items", "events", "areas", "people", "pending", "savedAt",
                                                  "legacyMigrationPending"}));
  EXPECT_EQ(*doc->get("cursor")->asInteger(), 3);
  EXPECT_EQ(*doc->get("savedAt")->asString(), at());
}

// Each case closes i_1 some days before kNow: at 29 days it is kept, at 31 it is dropped, and at
// 31 with a pending operation on i_1 it is kept again, so the cutoff lies between 29 and 31 days
// and the outbox overrides it.
TEST(SavedDocument, ClosedItemsStayThirtyDaysUnlessTheOutboxStillNeedsThem) {
  struct Case {
    std::int64_t closedDaysAgo;
    bool pending;
    bool kept;
  };
  for (const Case& c : std::vector<Case>{{29, false, true}, {31, false, false}, {31, true, true}}) {
    State s = company();
    auto items = *s.items;
    items[0].state = ItemState::done;
    items[0].closedAt = at(-c.closedDaysAgo * kDay);
    s.items = share(items);
    if (c.pending) s.pending = share(std::vector<PendingOp>{PendingOp{"op_1", "i_1", "done", at()}});
    auto doc = json::parse(persistedText(s, {"", 0, kNow}));
    const auto& saved = *doc->get("items")->asArray();
    bool found = std::ranges::any_of(saved, [](const json::Value& i) { return *i.get("id")->asString() == "i_1"; });
    EXPECT_EQ(found, c.kept) << c.closedDaysAgo << " days, pending " << c.pending;
    // Events are not pruned with their item: the fixture's two events stay even in the case where
    // i_1 is dropped.
    EXPECT_EQ(doc->get("events")->asArray()->size(), 2u) << "every event is kept";
  }
}

TEST(SavedDocument, ValidityIsTheShapeTheLoaderNeeds) {
  const std::string lists = R"("pending":[],"items":[],"events":[],"people":[],"areas":[])";
  struct Case {
    std::string text;
    bool valid;
  };
  for (const Case& c : std::vector<Case>{{"{\"version\":1," + lists + "}", true},
                                         {"{\"version\":2," + lists + "}", true},
                                         {"{\"version\":\"1\"," + lists + "}", false},
                                         {"{\"version\":1.5," + lists + "}", false},
                                         {R"({"version":1,"pending":[],"items":{},"events":[],"people":[],"areas":[]})", false},
                                         {R"({"version":1,"items":[],"events":[],"people":[],"areas":[]})", false},
                                         {"null", false},
                                         {"[]", false},
                                         {"{\"version\":1," + lists, false}})
    EXPECT_EQ(validStore(std::string_view(c.text)), c.valid) << c.text;
}

// A scope's ns and key put the same JSON array of origin, company id and person id behind
// different prefixes, so two people at one address, or one person at two addresses, never share a
// document.
TEST(WorkspaceScopes, EveryAccountOnEveryAddressHasItsOwnDocument) {
  Session a{"t", "c_1", "p_1", ""}, b{"t", "c_1", "p_2", ""};
  auto one = workspaceScope("https://api.example.com", a, true);
  auto two = workspaceScope("https://api.example.com", b, true);
  auto elsewhere = workspaceScope("https://other.example.com", a, true);
  EXPECT_EQ(one.ns, R"(veltrin-workspace-v1:["https://api.example.com","c_1","p_1"])");
  EXPECT_EQ(one.key, R"(veltrin.store:["https://api.example.com","c_1","p_1"])");
  EXPECT_NE(one.ns, two.ns);
  EXPECT_NE(one.ns, elsewhere.ns);
  // Without a session, on a connected-only scope, the two ids are replaced by the single word
  // signin.
  EXPECT_EQ(workspaceScope("https://api.example.com", std::nullopt, true).ns,
            R"(veltrin-workspace-v1:["https://api.example.com","signin"])");

  struct Case {
    std::string base;
    bool session, connectedOnly, local;
  };
  for (const Case& c : std::vector<Case>{{"http://localhost:8080", false, false, true},
                                         {"http://127.0.0.1:9000", false, false, true},
                                         {"http://[::1]:8080", false, false, true},
                                         {"http://localhost:8080", true, false, false},
                                         {"http://localhost:8080", false, true, false},
                                         {"https://api.example.com", false, false, false},
                                         {"not an address", false, false, false}}) {
    auto scope = workspaceScope(c.base, c.session ? std::optional(a) : std::nullopt, c.connectedOnly);
    EXPECT_EQ(scope.local, c.local) << c.base;
  }
  auto local = workspaceScope("http://localhost:8080", std::nullopt, false);
  // The local scope's ns is a fixed name that carries neither the origin nor any ids.
  EXPECT_EQ(local.ns, "veltrin-local-store-v1");
  // configuredScope with true swaps a local scope's ns and key for separate quarantine names,
  // while a session scope comes back with its ns unchanged.
  EXPECT_EQ(configuredScope(local, true).ns, "veltrin-local-after-quarantine-v1");
  EXPECT_EQ(configuredScope(local, true).key, "veltrin.local-after-quarantine");
  EXPECT_EQ(configuredScope(one, true).ns, one.ns) << "only a local scope moves aside";
}

// A saved document may move into a session scope only when its apiOrigin, its meId and that
// person's companyId all match the scope; an empty document or a sign-in scope is refused, while a
// local scope accepts even an empty document.
TEST(WorkspaceScopes, OnlyTheSamePersonAtTheSameAddressMayTakeADocumentOver) {
  auto doc = [](std::string origin, std::string me, std::string company) {
    return json::Value(json::Object{{"apiOrigin", origin},
                                    {"meId", me},
                                    {"people", json::Array{json::Object{{"id", me}, {"companyId", company}}}}});
  };
  Session s{"t", "c_1", "p_1", ""};
  auto scope = workspaceScope("https://api.example.com", s, true);
  EXPECT_TRUE(mayMigrateWorkspace(doc("https://api.example.com", "p_1", "c_1"), scope));
  EXPECT_FALSE(mayMigrateWorkspace(doc("https://other.example.com", "p_1", "c_1"), scope));
  EXPECT_FALSE(mayMigrateWorkspace(doc("https://api.example.com", "p_2", "c_1"), scope));
  EXPECT_FALSE(mayMigrateWorkspace(doc("https://api.example.com", "p_1", "c_2"), scope));
  EXPECT_FALSE(mayMigrateWorkspace(json::Value(json::Object{}), scope));
  EXPECT_FALSE(mayMigrateWorkspace(doc("https://api.example.com", "p_1", "c_1"),
                                   workspaceScope("https://api.example.com", std::nullopt, true)));
  EXPECT_TRUE(mayMigrateWorkspace(json::Value(json::Object{}), workspaceScope("http://localhost:1", std::nullopt, false)));

  // A colleague's old copy at the same address lists the signed-in person
  // among its people, but it is still the colleague's work.
  json::Value colleagues(json::Object{
      {"apiOrigin", "https://api.example.com"},
      {"meId", "p_2"},
      {"people", json::Array{json::Object{{"id", "p_2"}, {"companyId", "c_1"}},
                             json::Object{{"id", "p_1"}, {"companyId", "c_1"}}}}});
  // The match goes by meId: p_1 appearing in people with the right company is not enough when the
  // document's own person is p_2.
  EXPECT_FALSE(mayMigrateWorkspace(colleagues, scope));
}

// With p_me a collaborator, the saved copy blanks other people's email, nulls their role, clears
// isAdmin and omits membershipKind, drops people tied to no kept work, nulls the body of every
// non-reply event, trims event data to string attachment ids and empties subjectCreations.
TEST(Collaborators, SavedCopyHoldsNoOneElsesContactDetailsOrNonReplyText) {
  State s = company();
  auto people = *s.people;
  people[0].membershipKind = domain::MembershipKind::collaborator;
  people[0].subjectAccessIds = std::vector<std::string>{"a_1", "a_2"};
  people.push_back(person("p_far"));  // shows in no kept work
  s.people = share(people);
  auto events = *s.events;
  events.push_back(store::testing::event("e_3", "i_1", domain::EventKind::reassigned, "p_bo", "Moved because of X"));
  // Both the integer 7 and the secret key are expected to vanish, leaving only f_1.
  events.back().data.set("attachmentIds", json::Array{"f_1", 7});
  events.back().data.set("secret", "x");
  s.events = share(events);
  s.fields.set("subjectCreations", json::Object{{"k", json::Object{}}});

  auto doc = json::parse(persistedText(s, {"", 0, kNow}));
  ASSERT_TRUE(doc);
  for (const auto& p : *doc->get("people")->asArray()) {
    if (*p.get("id")->asString() == "p_me") continue;
    EXPECT_EQ(*p.get("email")->asString(), "");
    EXPECT_TRUE(p.get("role")->isNull());
    EXPECT_EQ(*p.get("isAdmin")->asBool(), false);
    EXPECT_EQ(p.get("membershipKind"), nullptr);
  }
  // Two people remain, p_me and p_bo, so p_far is gone.
  EXPECT_EQ(doc->get("people")->asArray()->size(), 2u);
  for (const auto& e : *doc->get("events")->asArray()) {
    bool isReply = *e.get("kind")->asString() == "reply";
    // A reply keeps its body; every other kind, including e_3 with its reason text, saves a null
    // body.
    EXPECT_EQ(e.get("body")->isNull(), !isReply) << json::dump(e);
    if (*e.get("id")->asString() == "e_3")
      EXPECT_EQ(json::dump(*e.get("data")), R"({"attachmentIds":["f_1"]})");
  }
  EXPECT_EQ(json::dump(*doc->get("subjectCreations")), "{}");

  // scopeRedacted reports true for the collaborator state against its restricted form and false
  // for the plain member fixture.
  EXPECT_TRUE(scopeRedacted(s, restrictWorkspace(s)));
  State member = company();
  EXPECT_FALSE(scopeRedacted(member, restrictWorkspace(member)));
}

}  // namespace
