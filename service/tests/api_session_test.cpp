// Sessions, the map and the sync answer's shape, against the real server.
#include <sys/stat.h>

#include "api_fixture.hpp"

namespace veltrin::service {
namespace {

using testing::ApiTest;
using testing::Reply;

TEST_F(ApiTest, ASeededSessionIsCheckedAndEndsOnSignOut) {
  // p_ben's seeded session answers with its company, its person and the same token the fixture
  // holds.
  json::Value session = ok("GET", "/auth/session", "p_ben");
  EXPECT_EQ(*session.get("companyId")->asString(), "co_a");
  EXPECT_EQ(*session.get("personId")->asString(), "p_ben");
  EXPECT_EQ(*session.get("token")->asString(), tokens_["p_ben"]);

  // Signing out ends this token, so the same call afterwards gets 401 with a JSON error member.
  EXPECT_EQ(ok("POST", "/auth/signout", "p_ben").get("signedOut")->asBool(), true);
  Reply after = call("GET", "/auth/session", "p_ben");
  EXPECT_EQ(after.status, 401u);
  EXPECT_NE(after.body.find("\"error\""), std::string::npos);
  // Other people's sessions are untouched.
  EXPECT_EQ(call("GET", "/sync?since=-1", "p_ann").status, 200u);
}

TEST_F(ApiTest, RequestsWithoutAValidBearerAreRefusedWithASentence) {
  // A missing header, an unknown bearer, a non-bearer scheme and an empty bearer each get 401 with
  // the sign-in sentence.
  for (std::string_view headers : {"", "Authorization: Bearer nope\r\n", "Authorization: Basic abc\r\n",
                                   "Authorization: Bearer \r\n"}) {
    Reply reply = call("GET", "/map", "", "", headers);
    EXPECT_EQ(reply.status, 401u) << headers;
    EXPECT_NE(reply.body.find("Sign in again"), std::string::npos);
  }
}

TEST_F(ApiTest, TheDatabaseKeepsOnlyHashesOfTokens) {
  // Each stored token_hash must be 64 characters and differ from every plain token the fixture
  // holds; exactly four rows are expected.
  auto query = db_->prepare("SELECT token_hash FROM sessions");
  ASSERT_TRUE(query);
  int rows = 0;
  while (query->step().value_or(false)) {
    ++rows;
    std::string stored = query->columnText(0);
    EXPECT_EQ(stored.size(), 64u);
    for (const auto& [person, token] : tokens_) EXPECT_NE(stored, token);
  }
  EXPECT_EQ(rows, 4);
}

TEST_F(ApiTest, CapabilitiesOfferTheLiveChannelAndNoProvidersYet) {
  // Both endpoints are called with an empty person, so they are expected to answer without a
  // session.
  json::Value caps = ok("GET", "/capabilities", "");
  EXPECT_EQ(*caps.get("transport")->asString(), "websocket");
  EXPECT_EQ(caps.get("pollIntervalMs")->asInteger(), 15000);
  EXPECT_EQ(caps.get("attachments")->asBool(), true);
  json::Value providers = ok("GET", "/auth/providers", "");
  EXPECT_EQ(providers.get("magicLink")->asBool(), false);
  EXPECT_TRUE(providers.get("oauth")->asArray()->empty());
}

TEST_F(ApiTest, TheMapShowsACollaboratorOnlyTheirSubjects) {
  // A company member sees four subjects and three people, while p_cat sees only a_invoices.
  json::Value member = ok("GET", "/map", "p_ann");
  EXPECT_EQ(ids(member.get("areas")).size(), 4u);
  EXPECT_EQ(ids(member.get("people")).size(), 3u);
  EXPECT_EQ(*member.get("settings")->get("name")->asString(), "Alder Studio");
  json::Value collaborator = ok("GET", "/map", "p_cat");
  EXPECT_EQ(ids(collaborator.get("areas")), std::vector<std::string>{"a_invoices"});
  // Another company's person sees only their own company.
  EXPECT_EQ(ids(ok("GET", "/map", "p_dan").get("areas")), std::vector<std::string>{"b_ovens"});
}

TEST_F(ApiTest, EverySyncAnswerCarriesOrderPinsAndFeedAndNullsWhatDidNotChange) {
  // since=-1 gives a snapshot in which every list is an array and the map and settings are
  // objects.
  json::Value first = ok("GET", "/sync?since=-1", "p_ann");
  EXPECT_EQ(first.get("snapshot")->asBool(), true);
  for (std::string_view key : {"orderedItemIds", "pinnedItemIds", "notifications", "readableItemIds", "items", "events"})
    EXPECT_TRUE(first.get(key) && first.get(key)->isArray()) << key;
  EXPECT_TRUE(first.get("map")->isObject());
  EXPECT_TRUE(first.get("settings")->isObject());

  auto cursor = first.get("cursor")->asInteger().value();
  // A diff from the snapshot's cursor with nothing changed has snapshot false and null map and
  // settings, yet the order, pin and notification lists are still arrays.
  json::Value diff = ok("GET", "/sync?since=" + std::to_string(cursor), "p_ann");
  EXPECT_EQ(diff.get("snapshot")->asBool(), false);
  EXPECT_TRUE(diff.get("map")->isNull());
  EXPECT_TRUE(diff.get("settings")->isNull());
  for (std::string_view key : {"orderedItemIds", "pinnedItemIds", "notifications"})
    EXPECT_TRUE(diff.get(key) && diff.get(key)->isArray()) << key;

  // A change of owners shows the map again, once.
  ok("POST", "/areas/owner", "p_ann",
     R"({"areaId":"a_workshop","ownerId":"p_ann","ownerIds":["p_ann"],"expectedOwnerIds":["p_ben"]})");
  // Asking again from the same older cursor now brings the map, while settings stay null and the
  // cursor has moved past it.
  json::Value moved = ok("GET", "/sync?since=" + std::to_string(cursor), "p_ann");
  EXPECT_TRUE(moved.get("map")->isObject());
  EXPECT_TRUE(moved.get("settings")->isNull());
  EXPECT_GT(moved.get("cursor")->asInteger().value(), cursor);
}

TEST_F(ApiTest, OwnersChangedMeanwhileAnswerConflict) {
  // expectedOwnerIds names p_ann while a_workshop's owner is p_ben, so the change answers 409.
  Reply stale = call("POST", "/areas/owner", "p_ann",
                     R"({"areaId":"a_workshop","ownerId":"p_ann","ownerIds":["p_ann"],"expectedOwnerIds":["p_ann"]})");
  EXPECT_EQ(stale.status, 409u);
  EXPECT_NE(stale.body.find("\"error\""), std::string::npos);
  // p_cat may not change the owners of a_invoices and gets 403.
  EXPECT_EQ(call("POST", "/areas/owner", "p_cat", R"({"areaId":"a_invoices","ownerIds":["p_ann"]})").status, 403u);
}

TEST_F(ApiTest, BadSinceValuesAreRefused) {
  // Non-numeric, below -1, trailing characters, empty, and too large for a 64-bit integer all give
  // 400.
  for (std::string_view since : {"abc", "-2", "1x", "", "99999999999999999999"})
    EXPECT_EQ(call("GET", "/sync?since=" + std::string(since), "p_ann").status, 400u) << since;
}

TEST_F(ApiTest, TheTokenFileIsPrivate) {
  auto file = dir_.path() / "tokens.json";
  // writeTokenFile must leave the file readable and writable by its owner only, holding the map as
  // a JSON object.
  ASSERT_TRUE(writeTokenFile(file, {{"p_x", "secret-token"}}));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(json::parse(testing::readFile(file)).value(), json::Value(json::Object{{"p_x", "secret-token"}}));
}

TEST_F(ApiTest, SeedingRefusesBadFilesAndExistingCompanies) {
  // Each bad seed breaks one rule: not JSON, no people, an unknown time zone, an owner who is not
  // a listed person, an hour past 23, and an id containing a path.
  const std::string_view bad[] = {
      "not json",
      R"({"name": "X", "people": []})",
      R"({"name": "X", "timezone": "Mars/Olympus", "people": [{"name": "A", "email": "a@x.test"}]})",
      R"({"name": "X", "people": [{"name": "A", "email": "a@x.test"}], "subjects": [{"name": "S", "ownerIds": ["nobody"]}]})",
      R"({"name": "X", "batchWindows": ["25:00"], "people": [{"name": "A", "email": "a@x.test"}]})",
      R"({"id": "../etc", "name": "X", "people": [{"name": "A", "email": "a@x.test"}]})",
  };
  for (auto text : bad) EXPECT_FALSE(seedCompany(*storage_, text, clock_.nowMs(), defaultHost())) << text;
  // Seeding the company the fixture already seeded fails with an error saying it already exists.
  auto again = seedCompany(*storage_, testing::kCompanySeed, clock_.nowMs(), defaultHost());
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().find("already exists"), std::string::npos);
}

}  // namespace
}  // namespace veltrin::service
