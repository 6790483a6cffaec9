/*
 * Exercises the stored list of company sign-ins: reading it from JSON text, putting the current
 * session first, deciding when to save it, planning a new sign-in against the MAX_SIGN_INS cap,
 * and picking, dropping and naming entries. Further tests cover when an abandoned errand resumes,
 * how service status codes become failure kinds, and how a file size splits into download pieces.
 * Sessions built here default their token to t-<company>-<person>, which the expected replaced and
 * unfit token lists rely on.
 */
#include <gtest/gtest.h>

#include "veltrin/instant.hpp"
#include "veltrin/session/api_failure.hpp"
#include "veltrin/session/sign_ins.hpp"

using namespace veltrin;
using namespace veltrin::session;

namespace {

// An expiry equal to kNow counts as expired, so the first parsed entry is dropped.
const std::int64_t kNow = *parseInstant("2026-03-01T12:00:00.000Z");

// An empty token is derived, so makeSession("c3") carries t-c3-p1.
Session makeSession(std::string company, std::string person = "p1", std::string token = "") {
  if (token.empty()) token = "t-" + company + "-" + person;
  return {token, company, person, ""};
}

SignIn held(std::string company, std::optional<std::string> name = std::nullopt) {
  return {makeSession(std::move(company)), std::move(name)};
}

std::vector<std::string> companies(const std::vector<SignIn>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.session.companyId);
  return out;
}

}  // namespace

TEST(SignInList, ReadingDropsWhatCannotBeHeld) {
  std::string text = R"([
    {"token":"a","companyId":"c1","personId":"p1","expiresAt":"2026-03-01T12:00:00.000Z"},
    {"token":"b","companyId":"c2","personId":"p1","expiresAt":"","companyName":"  Acme Ltd  "},
    {"token":"c","companyId":"c3","personId":"p1","expiresAt":"someday"},
    {"token":"d","companyId":"c2","personId":"p1","expiresAt":""},
    {"token":"","companyId":"c4","personId":"p1","expiresAt":""},
    {"token":"e","companyId":"c5","personId":"p1"},
    {"token":"f","companyId":"c6","personId":"p1","expiresAt":"2026-03-02T00:00:00.000Z","companyName":"   "},
    {"token":"g","companyId":"c7","personId":"p1","expiresAt":""},
    {"token":"h","companyId":"c8","personId":"p1","expiresAt":""},
    {"token":"i","companyId":"c9","personId":"p1","expiresAt":""}
  ])";
  // Of ten entries, c1 has expired, the second c2 repeats one already read, c4 has an empty token
  // and c5 no expiry; c3's unreadable expiry is kept. Six survive and the first five are kept, the
  // first c2 with its trimmed name.
  auto list = parseSignIns(text, kNow);
  // Expired at now, duplicate, empty token and missing expiry are gone; at most five remain.
  EXPECT_EQ(companies(list), (std::vector<std::string>{"c2", "c3", "c6", "c7", "c8"}));
  EXPECT_EQ(list[0].companyName, "Acme Ltd");
  EXPECT_EQ(list[0].session.token, "b");
  EXPECT_FALSE(list[2].companyName);
  // Anything but an array of entries reads as an empty list.
  for (std::string_view bad : {"", "{}", "null", "not json", R"({"token":"a"})"})
    EXPECT_TRUE(parseSignIns(bad, kNow).empty()) << bad;
}

TEST(SignInList, NamesAreCutToSixtyScriptCharacters) {
  std::string astral = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  std::string name;
  for (int i = 0; i < 29; ++i) name += "ab";
  // 29 pairs plus c make 59 UTF-16 units; the emoji needs two more, which would make 61, so it is
  // dropped whole instead of split, leaving 59 bytes.
  name += "c" + astral;  // 59 units, then a pair that would make 61
  auto cut = companyName(json::Value(name));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 59u);
  EXPECT_EQ(*companyName(json::Value(std::string(70, 'x'))), std::string(60, 'x'));
}

TEST(SignInList, CurrentComesFirstWithTheListsName) {
  std::vector<SignIn> list{held("c2", "Two"), held("c1", "One"), held("c3"), held("c4"), held("c5")};
  // The current session leads with the held c1 entry's name but its own fresh token, and c1 is not
  // listed twice.
  auto all = signIns(makeSession("c1", "p1", "fresh"), list);
  EXPECT_EQ(companies(all), (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5"}));
  EXPECT_EQ(all[0].companyName, "One");
  EXPECT_EQ(all[0].session.token, "fresh");
  // A company not held still leads, and the list stays at the cap.
  auto withNew = signIns(makeSession("c9"), list);
  EXPECT_EQ(withNew.size(), MAX_SIGN_INS);
  EXPECT_EQ(withNew[0].session.companyId, "c9");
}

// storedList gives text only when the list holds something the current slot does not; the saved
// text parses back with order and names intact.
TEST(SignInList, OneCompanyKeepsOneRecord) {
  std::vector<SignIn> one{held("c1")};
  EXPECT_FALSE(storedList(one, false));  // the current slot alone holds it
  EXPECT_TRUE(storedList(one, true));    // stepped out: the list is the only copy
  EXPECT_FALSE(storedList({}, true));
  std::vector<SignIn> two{held("c1"), held("c2", "Two")};
  auto text = storedList(two, false);
  ASSERT_TRUE(text);
  EXPECT_EQ(companies(parseSignIns(*text, kNow)), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(parseSignIns(*text, kNow)[1].companyName, "Two");
}

TEST(SignInPlan, ASixthCompanyIsRefused) {
  std::vector<SignIn> five{held("c1"), held("c2"), held("c3"), held("c4"), held("c5")};
  EXPECT_TRUE(planSignIn(five, makeSession("c6"), {}).full);
  // Signing in again to a held company is not a sixth.
  auto again = planSignIn(five, makeSession("c3", "p1", "new"), {});
  EXPECT_FALSE(again.full);
  EXPECT_EQ(companies(again.list), (std::vector<std::string>{"c3", "c1", "c2", "c4", "c5"}));
  EXPECT_EQ(again.replaced, (std::vector<std::string>{"t-c3-p1"}));
  // The same token again replaces nothing.
  EXPECT_TRUE(planSignIn(five, makeSession("c3"), {}).replaced.empty());
}

TEST(SignInPlan, OtherCompaniesJoinWhileThereIsRoom) {
  std::vector<SignIn> heldList{held("c1", "One"), held("c2", "Two"), held("c3")};
  std::vector<SignIn> others{
      {makeSession("c2", "p1", "new-c2"), std::nullopt},  // held: replaces, keeps the name
      {makeSession("c4"), std::string("Four")},
      {makeSession("c5"), std::nullopt},
      {makeSession("c6"), std::nullopt},  // no room
      {makeSession("c9", "p1", "dup"), std::nullopt},
  };
  others.push_back({makeSession("c9", "p1", "chosen"), std::nullopt});
  // The chosen c9 leads, then the three held; c2's new token replaces t-c2-p1 under the held name,
  // c4 takes the last free slot, c5 and c6 find no room, and the other c9 token is unfit. The copy
  // of the chosen session is not reported.
  auto plan = planSignIn(heldList, makeSession("c9", "p1", "chosen"), others);
  EXPECT_FALSE(plan.full);
  EXPECT_EQ(companies(plan.list), (std::vector<std::string>{"c9", "c1", "c2", "c3", "c4"}));
  EXPECT_EQ(plan.list[2].session.token, "new-c2");
  EXPECT_EQ(plan.list[2].companyName, "Two");
  EXPECT_EQ(plan.list[4].companyName, "Four");
  EXPECT_EQ(plan.replaced, (std::vector<std::string>{"t-c2-p1"}));
  EXPECT_EQ(plan.unfit, (std::vector<std::string>{"t-c5-p1", "t-c6-p1", "dup"}));
  EXPECT_TRUE(plan.unstored.empty());
}

TEST(SignInList, PickNameDropAndResume) {
  std::vector<SignIn> list{held("c1"), held("c2"), held("c3")};
  // pick moves the chosen company first; with no company it takes the first entry, and an unknown
  // company or an empty list gives nothing.
  auto picked = pick(list, std::string("c3"), std::string("p1"));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->picked.session.companyId, "c3");
  EXPECT_EQ(companies(picked->list), (std::vector<std::string>{"c3", "c1", "c2"}));
  EXPECT_EQ(pick(list, std::nullopt, std::nullopt)->picked.session.companyId, "c1");
  EXPECT_FALSE(pick(list, std::string("c9"), std::nullopt));
  EXPECT_FALSE(pick({}, std::nullopt, std::nullopt));

  // An entry is dropped only when company and person both match.
  EXPECT_EQ(companies(without(list, "c2", "p1")), (std::vector<std::string>{"c1", "c3"}));
  EXPECT_EQ(without(list, "c2", "p9").size(), 3u);

  // The name is trimmed onto the first entry; an equal or blank name reports no change.
  auto named = nameFirst(list, json::Value("  Acme "));
  EXPECT_TRUE(named.changed);
  EXPECT_EQ(named.list[0].companyName, "Acme");
  EXPECT_FALSE(nameFirst(named.list, json::Value("Acme")).changed);
  EXPECT_FALSE(nameFirst(list, json::Value("   ")).changed);
}

TEST(AbandonedErrand, TwentyMinutesDecide) {
  // Times are millisecond counts as text: at(19) is kNow minus 1,140,000.
  auto at = [](std::int64_t minutesAgo) { return std::optional<std::string>(std::to_string(kNow - minutesAgo * 60'000)); };
  // Nothing when the first flag is set or the count is zero; otherwise an age under twenty minutes
  // waits, while an older, future, unreadable or missing time resumes.
  EXPECT_EQ(resumeIfAbandoned(true, 2, std::nullopt, kNow), AbandonedErrand::nothing);
  EXPECT_EQ(resumeIfAbandoned(false, 0, at(1), kNow), AbandonedErrand::nothing);
  EXPECT_EQ(resumeIfAbandoned(false, 1, at(19), kNow), AbandonedErrand::wait);
  EXPECT_EQ(resumeIfAbandoned(false, 1, at(21), kNow), AbandonedErrand::resume);
  EXPECT_EQ(resumeIfAbandoned(false, 1, at(-1), kNow), AbandonedErrand::resume);
  EXPECT_EQ(resumeIfAbandoned(false, 1, std::string("soon"), kNow), AbandonedErrand::resume);
  EXPECT_EQ(resumeIfAbandoned(false, 1, std::nullopt, kNow), AbandonedErrand::resume);
}

TEST(ServiceAnswer, StatusMeanings) {
  json::Value words = json::Object{{"error", "That subject is archived."}};
  struct Case {
    std::int64_t status;
    std::string_view kind;
  };
  // 0, 408, 429 and 5xx are transient; other 4xx and a redirect are refused. The error text is
  // carried as the message.
  for (Case c : std::initializer_list<Case>{{401, "expired"}, {409, "conflict"}, {0, "transient"}, {408, "transient"},
                                            {429, "transient"}, {500, "transient"}, {503, "transient"},
                                            {400, "refused"}, {403, "refused"}, {404, "refused"}, {302, "refused"}}) {
    auto failure = failureOf(c.status, words);
    ASSERT_TRUE(failure) << c.status;
    EXPECT_EQ(kindName(failure->kind), c.kind) << c.status;
    EXPECT_EQ(failure->message, "That subject is archived.");
  }
  EXPECT_FALSE(failureOf(200, words));
  EXPECT_FALSE(failureOf(299, json::Value()));
  // No text of its own: the caller's fallback sentence applies.
  EXPECT_FALSE(failureOf(400, json::Value())->message);
  EXPECT_FALSE(failureOf(400, json::Object{{"error", json::Object{}}})->message);
}

TEST(ServiceAnswer, DownloadPieces) {
  // Exactly one piece downloads whole; more splits into full pieces plus the remainder, and the
  // largest allowed size takes nine.
  auto small = downloadPlan(json::Value(DOWNLOAD_PIECE_BYTES));
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->whole);
  auto large = downloadPlan(json::Value(2 * DOWNLOAD_PIECE_BYTES + 5));
  ASSERT_TRUE(large);
  EXPECT_FALSE(large->whole);
  EXPECT_EQ(large->pieces, (std::vector<std::int64_t>{DOWNLOAD_PIECE_BYTES, DOWNLOAD_PIECE_BYTES, 5}));
  EXPECT_EQ(downloadPlan(json::Value(MAX_FILE_BYTES))->pieces.size(), 9u);
  // Negative, oversize, fractional, textual or null sizes give no plan.
  for (const json::Value& bad : {json::Value(-1), json::Value(MAX_FILE_BYTES + 1), json::Value(1.5), json::Value("12"),
                                 json::Value()})
    EXPECT_FALSE(downloadPlan(bad));
}
