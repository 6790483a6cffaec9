/*
 * These tests check the JSON record layer. Reading each record type with fromJson and writing it
 * back with toJson must give the same members and values, and reading that output again must give
 * an equal record. They also check that an absent member and a null member stay apart, and that
 * members with no field are kept in `extra`. Missing members read as their defaults, and errors
 * name the record, the member and the nested path to the fault. Helpers that derive values, such
 * as area owners and the deadline, are checked one case at a time.
 */
#include <gtest/gtest.h>

#include "veltrin/domain/records.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

// A parse failure is recorded and replaced by an empty Value, so one bad literal does not stop the
// remaining cases.
json::Value parsed(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

// Reads `text` as R and writes it back; the document must come back as it was.
template <class R>
void expectRoundTrip(std::string_view text) {
  json::Value in = parsed(text);
  auto record = fromJson<R>(in);
  ASSERT_TRUE(record.has_value()) << record.error() << "\n" << text;
  json::Value out = toJson(*record);
  // Same members with the same values; order aside (Object == is ordered, so
  // compare member by member).
  const json::Object& a = *in.asObject();
  const json::Object& b = *out.asObject();
  // Equal sizes rule out added members. The loop then rules out lost or changed ones by comparing
  // dumped values.
  EXPECT_EQ(a.size(), b.size()) << json::dump(out);
  for (const auto& [key, value] : a) {
    const json::Value* other = b.find(key);
    ASSERT_NE(other, nullptr) << "lost member " << key;
    EXPECT_EQ(json::dump(*other), json::dump(value)) << key;
  }
  // Reading the written form again gives the same record.
  auto again = fromJson<R>(out);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *record);
}

// Every member is present, some set to null, and it includes members that no Item field holds,
// which must come back through `extra`.
constexpr std::string_view kFullItem = R"({"id":"i_1","companyId":"c_1","visibility":"private","type":"decision",
"body":"Pick the printer","senderId":"p_1","ownerId":null,"eligibleOwnerIds":["p_2","p_3"],"claimedAt":null,
"areaId":"a_1","fallbackOwnerId":"p_9","state":"open","dueAt":"2025-04-01T10:00:00.000Z","dueIsInferred":false,
"urgent":true,"priority":"high","deliverAt":"2025-03-31T07:00:00.000Z","deliveredAt":"2025-03-31T07:00:00.000Z",
"closedAt":null,"outcome":null,"snoozedUntil":null,"hasSnoozed":false,"hasReopened":false,"routingId":null,
"suggestedSubject":{"name":"Printers","parentId":null,"source":"basic","owners":[{"personId":"p_2","basis":"claimed","count":3,"since":"x"}],"score":0.5},
"watcherIds":["p_4"],"version":7,"createdAt":"2025-03-30T09:00:00.000Z","updatedAt":"2025-03-31T07:00:00.000Z",
"serverSeq":42,"meta":{"nested":[1,2.5,null]}})";

// The same item as an older version wrote it: every optional member left out.
constexpr std::string_view kLeanItem = R"({"id":"i_2","companyId":"c_1","type":"fyi","body":"FYI","senderId":"p_1",
"ownerId":"p_2","areaId":null,"fallbackOwnerId":null,"state":"scheduled","dueAt":null,"dueIsInferred":true,
"urgent":false,"deliverAt":"2025-03-31T07:00:00.000Z","deliveredAt":null,"closedAt":null,"outcome":null,
"snoozedUntil":null,"hasSnoozed":false,"hasReopened":false,"routingId":"r_1","watcherIds":[],"version":1,
"createdAt":"2025-03-30T09:00:00.000Z","updatedAt":"2025-03-30T09:00:00.000Z"})";

}  // namespace

// Each record type gets a full case and a sparse one, so both the absent and the present path of
// each optional member are written.
TEST(Records, EveryRecordReadAndWrittenBackIsTheSameDocument) {
  expectRoundTrip<Item>(kFullItem);
  expectRoundTrip<Item>(kLeanItem);
  expectRoundTrip<ItemEvent>(R"({"id":"e_1","itemId":"i_1","actorId":null,"kind":"reassigned","body":null,
    "data":{"from":"p_1","to":null,"suggested":false},"createdAt":"2025-03-30T09:00:00.000Z","seq":3})");
  expectRoundTrip<ItemEvent>(R"({"id":"e_2","itemId":"i_1","actorId":"p_1","kind":"agent","body":"b",
    "data":{},"createdAt":"2025-03-30T09:00:00.000Z"})");
  expectRoundTrip<Area>(R"({"id":"a_1","companyId":"c_1","name":"IT","aliases":["computers"],"ownerId":"p_1",
    "ownerIds":["p_1","p_2"],"fallbackId":null,"parentId":null,"archivedAt":null,"catchAll":false,
    "cadence":"daily","brand":"X","hasHiddenChildren":true,"color":"#fff"})");
  expectRoundTrip<Area>(R"({"id":"a_2","companyId":"c_1","name":"Misc","aliases":[],"ownerId":null,
    "fallbackId":null,"archivedAt":"2025-01-01T00:00:00.000Z"})");
  expectRoundTrip<Person>(R"({"id":"p_1","companyId":"c_1","name":"Ada","email":"","role":null,"isAdmin":true,
    "deactivatedAt":null,"membershipKind":"collaborator","subjectAccessIds":["a_1"],"accessVersion":3,
    "title":"Boss","avatarVersion":null,"language":"sv","joinedAt":null,"phone":"1"})");
  expectRoundTrip<Person>(R"({"id":"p_2","companyId":"c_1","name":"Bo","email":"bo@x","role":"Ops",
    "isAdmin":false,"deactivatedAt":"2025-01-01T00:00:00.000Z"})");
  expectRoundTrip<CompanySettings>(R"({"id":"c_1","name":"Acme","timezone":"Europe/Stockholm",
    "batchWindows":["09:00","13:00","16:30"],"quietHours":{"start":"20:00","end":"07:00"},
    "subjectLanguage":"de","aiMatching":false,"plan":"pro"})");
  expectRoundTrip<CompanySettings>(R"({"id":"c_1","name":"Acme","timezone":"UTC","batchWindows":["09:00","13:00"],
    "quietHours":null})");
  expectRoundTrip<Coverage>(R"({"toAt":"2025-01-01T00:00:00.000Z","coveredById":null,"fromAt":"x"})");
  expectRoundTrip<RoutingExample>(R"({"sourceId":"i_1","companyId":"c_1","body":"b","areaId":"a_1",
    "updatedAt":"2025-01-01T00:00:00.000Z","source":"completion","senderId":"p_1"})");
  expectRoundTrip<AgentRunSummary>(R"({"id":"run_1","itemId":"i_1","agentId":"ag_1","agentName":"Helper",
    "state":"awaiting_approval","mode":"work","helpState":"needs_human"})");
}

// The lean item omits claimedAt, so it stays absent and is not written. The full item gives it
// null, which is written back as null.
TEST(Records, AbsentAndNullStayApart) {
  auto lean = fromJson<Item>(parsed(kLeanItem));
  ASSERT_TRUE(lean);
  EXPECT_TRUE(lean->visibility.isAbsent());
  EXPECT_TRUE(lean->claimedAt.isAbsent());
  EXPECT_FALSE(json::dump(toJson(*lean)).contains("claimedAt"));

  auto full = fromJson<Item>(parsed(kFullItem));
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->claimedAt.isNull());
  EXPECT_TRUE(json::dump(toJson(*full)).contains(R"("claimedAt":null)"));
  // Two of the full item's members have no Item field, and one member of suggestedSubject has no
  // field there either.
  EXPECT_EQ(full->extra.size(), 2u);
  EXPECT_EQ(full->suggestedSubject->extra.size(), 1u);
}

TEST(Records, AbsentFieldsReadAsTheirDefaults) {
  auto lean = fromJson<Item>(parsed(kLeanItem));
  ASSERT_TRUE(lean);
  // Absent members read as defaults: public visibility, normal priority and no eligible owners.
  EXPECT_EQ(visibilityOf(*lean), Visibility::public_);
  EXPECT_EQ(priorityOf(*lean), Priority::normal);
  EXPECT_TRUE(eligibleOwnersOf(*lean).empty());

  Person person;
  EXPECT_EQ(membershipOf(person), MembershipKind::member);
  // An explicit null membership reads as member too, just like an absent one.
  person.membershipKind = nullptr;
  EXPECT_EQ(membershipOf(person), MembershipKind::member);
  Area area;
  EXPECT_EQ(cadenceOf(area), AreaCadence::company);
  EXPECT_FALSE(isCatchAll(area));
}

// A non-empty ownerIds list wins. An empty, absent or null list falls back to ownerId, and with no
// ownerId the owners are empty.
TEST(Records, AreaOwnersReadOneWayEverywhere) {
  struct Case {
    Nullable<std::string> ownerId;
    Field<std::vector<std::string>> ownerIds;
    std::vector<std::string> owners;
  };
  const Case cases[] = {
      {"p_1", std::vector<std::string>{"p_2", "p_3"}, {"p_2", "p_3"}},
      {"p_1", std::vector<std::string>{}, {"p_1"}},
      {"p_1", Field<std::vector<std::string>>(), {"p_1"}},
      {"p_1", nullptr, {"p_1"}},
      {std::nullopt, std::vector<std::string>{}, {}},
      {std::nullopt, Field<std::vector<std::string>>(), {}},
  };
  for (const Case& c : cases) {
    Area area;
    area.ownerId = c.ownerId;
    area.ownerIds = c.ownerIds;
    EXPECT_EQ(areaOwners(area), c.owners);
  }
}

// The deadline is the due time in epoch milliseconds, here 2025-04-01T10:00Z. It is given only
// when the date was not inferred and parses as an instant.
TEST(Records, DeadlineOnlyWhenAPersonChoseAValidDate) {
  Item item;
  item.dueAt = "2025-04-01T10:00:00.000Z";
  EXPECT_EQ(deadlineMs(item), 1743501600000);
  item.dueIsInferred = true;
  EXPECT_EQ(deadlineMs(item), std::nullopt);
  item.dueIsInferred = false;
  item.dueAt = "soon";
  EXPECT_EQ(deadlineMs(item), std::nullopt);
  item.dueAt.reset();
  EXPECT_EQ(deadlineMs(item), std::nullopt);
}

// Each error starts with the record name, then names the member and what was expected. For an
// enum, the message lists the allowed values in order.
TEST(Records, BadJsonIsAnErrorValueNamingTheMember) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"([1])", "Area must be a JSON object."},
      {R"({"id":"a_1"})", "Area: member `companyId` is missing."},
      {R"({"id":"a_1","companyId":"c_1","name":7,"aliases":[],"ownerId":null,"fallbackId":null,"archivedAt":null})",
       "Area: member `name` must be a string."},
      {R"({"id":"a_1","companyId":"c_1","name":"n","aliases":["x",3],"ownerId":null,"fallbackId":null,"archivedAt":null})",
       "Area: member `aliases` must be an array (entry 1 must be a string)."},
      {R"({"id":"a_1","companyId":"c_1","name":"n","aliases":[],"ownerId":null,"fallbackId":null,"archivedAt":null,"cadence":"weekly"})",
       "Area: member `cadence` must be one of its known values (\"weekly\" is not one of company, hourly, daily)."},
      {R"({"id":"a_1","companyId":"c_1","name":"n","aliases":[],"fallbackId":null,"archivedAt":null})",
       "Area: member `ownerId` is missing."},
  };
  for (const Case& c : cases) {
    auto area = fromJson<Area>(parsed(c.text));
    ASSERT_FALSE(area.has_value()) << c.text;
    EXPECT_EQ(area.error(), c.message);
  }
  // A nested record's fault is reported through its parent.
  std::string broken(kFullItem);
  // `"basis":"claimed"` is 17 characters, so exactly that member is swapped for an unknown basis
  // of the same length.
  broken.replace(broken.find(R"("basis":"claimed")"), 17, R"("basis":"guessed")");
  auto item = fromJson<Item>(parsed(broken));
  ASSERT_FALSE(item);
  // A nested fault is wrapped once for each level: the record, the array entry, and then the inner
  // record.
  EXPECT_TRUE(item.error().starts_with("Item: member `suggestedSubject` must be a record (SubjectSuggestion: member "
                                       "`owners` must be an array (entry 0 must be a record (HistoryOwner: member "
                                       "`basis`"))
      << item.error();
  // Version must be a whole number.
  std::string fractional(kLeanItem);
  // `"version":1` is 11 characters. A fractional number is refused even though it is a valid JSON
  // number.
  fractional.replace(fractional.find(R"("version":1)"), 11, R"("version":1.5)");
  EXPECT_EQ(fromJson<Item>(parsed(fractional)).error(), "Item: member `version` must be an integer.");
}

TEST(Records, ListsNameTheBadEntry) {
  // The bad entry is counted from zero, so the second element is reported as "Record 1".
  auto list = listFromJson<Coverage>(parsed(R"([{"toAt":"x","coveredById":null},{"toAt":1,"coveredById":null}])"));
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "Record 1: Coverage: member `toAt` must be a string.");
  auto good = listFromJson<Coverage>(parsed(R"([{"toAt":"x","coveredById":"p_1"}])"));
  ASSERT_TRUE(good);
  // Writing a list keeps member order as read, here toAt before coveredById.
  EXPECT_EQ(json::dump(listToJson(*good)), R"([{"toAt":"x","coveredById":"p_1"}])");
}
