// Results of both paths and the local workspace built from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/boundary.hpp"
#include "veltrin/onboarding/result.hpp"
#include "veltrin/onboarding/workspace.hpp"

using namespace veltrin;
using namespace veltrin::onboarding;

namespace {

// Every test in this file passes this same host to the onboarding calls.
const Host& host() { return defaultHost(); }

// The company name has spaces at both ends so the quick test can check that it comes back trimmed.
// The timezone is a valid zone name, which a test then swaps for an unknown one.
CompanyAnswers answers() {
  CompanyAnswers a;
  a.companyName = " Nordic Posters ";
  a.ownerName = "Ada Lind";
  a.ownerEmail = "ada@example.com";
  a.description = "We sell posters online";
  a.timezone = "Europe/Stockholm";
  return a;
}

// Returns the first area with exactly this name, or nullptr. Tests use nullptr to check that an
// area was not created.
const domain::Area* named(const WorkspaceSetup& s, std::string_view name) {
  auto it = std::ranges::find(s.areas, name, &domain::Area::name);
  return it == s.areas.end() ? nullptr : &*it;
}

// The description mentions selling posters and no industry is set. Even so, the result reports
// ecommerce while the subjects still come from the six-subject template.
TEST(QuickResult, TemplateSubjectsDefaultWindowsAndTheGuessedIndustry) {
  OnboardingResult r = quickResult(answers(), host());
  EXPECT_EQ(r.companyName, "Nordic Posters");
  EXPECT_EQ(r.mode, "quick");
  EXPECT_EQ(r.areas.size(), 6u);  // the `other` template: no industry chosen, no draft
  EXPECT_EQ(r.areas[0].ownerNames, std::vector<std::string>{"Ada Lind"});
  EXPECT_EQ(r.batchWindows, kDefaultWindows);
  EXPECT_EQ(r.timezone, "Europe/Stockholm");
  EXPECT_EQ(r.industry, Industry::ecommerce);
  EXPECT_TRUE(r.people.empty());

  // An unknown zone name does not fail the result. The timezone falls back to "UTC".
  CompanyAnswers broken = answers();
  broken.timezone = "Mars/Olympus";
  EXPECT_EQ(quickResult(broken, host()).timezone, "UTC");
}

TEST(DetailedResult, OnlyOwnedSubjectsAndInvitationsOncePerAddress) {
  DetailedAnswers d{answers(),
                    {{"returns", {"Ada Lind"}, std::string("Bo"), std::nullopt},
                     {"printing", {"Bo", "Cy"}, std::nullopt, std::string("Kids")},
                     {"later", {}, std::nullopt, std::nullopt}},
                    {{"bo", "bo@example.com"}, {"Cy", "not an address"}},
                    "BO@example.com, dee@example.com; nothing"};
  OnboardingResult r = detailedResult(d, host());
  EXPECT_EQ(r.mode, "detailed");
  ASSERT_EQ(r.areas.size(), 2u);
  EXPECT_EQ(r.people, (std::vector<std::string>{"bo@example.com", "dee@example.com"}));
  ASSERT_EQ(r.invites.size(), 2u);
  EXPECT_EQ(r.invites[0].name, "Bo");
  EXPECT_EQ(r.invites[1].name, std::nullopt);
  EXPECT_EQ(ownersWithoutAddress(d, host()), std::vector<std::string>{"Cy"});

  // A JSON round trip must give back equal areas and invites. This is the form a result takes when
  // it crosses the boundary.
  auto back = resultFromJson(toJson(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->areas, r.areas);
  EXPECT_EQ(back->invites, r.invites);
}

// The owners are "Bo", "bo" and "BO" across three subjects plus a free-text address, yet exactly
// three people result: Ada, Bo and a pending Dee. Backups resolve to people by name regardless of
// case.
TEST(Workspace, PeopleGroupsOwnersBackupsAndTheCatchAll) {
  DetailedAnswers d{answers(),
                    {{"returns", {"Ada Lind"}, std::string("bo"), std::nullopt},
                     {"printing", {"Bo"}, std::nullopt, std::string("Kids")},
                     {"framing", {"Bo"}, std::string("BO"), std::string("Kids")}},
                    {{"Bo", "bo@example.com"}},
                    "dee@example.com BO@example.com"};
  OnboardingResult r = detailedResult(d, host());
  // Any of these names counts as a catch-all. The third argument, "Övrigt", is the name given to
  // the catch-all area that gets created.
  std::vector<std::string> catchAlls = {"Other", "Övrigt"};
  // Both builds use the same now value, so the two setups differ only in their subjects.
  WorkspaceSetup s = buildWorkspace(r, "Övrigt", catchAlls, 1'700'000'000'000, host());

  // Bo once, and Dee's address kept as a pending person: a planned invitation.
  ASSERT_EQ(s.people.size(), 3u);
  EXPECT_EQ(s.people[2].email, "dee@example.com");
  EXPECT_EQ(s.people[2].name, "dee@example.com");
  EXPECT_FALSE(s.people[2].joinedAt.hasValue());
  const domain::Person& ada = s.people[0];
  const domain::Person& bo = s.people[1];
  EXPECT_TRUE(ada.isAdmin);
  EXPECT_EQ(ada.email, "ada@example.com");
  EXPECT_FALSE(bo.isAdmin);
  EXPECT_EQ(bo.email, "bo@example.com");
  // Person ids are generated. The test only fixes their "p" prefix, not the full value.
  EXPECT_EQ(ada.id.rfind("p", 0), 0u);

  const domain::Area* kids = named(s, "Kids");
  ASSERT_TRUE(kids);
  EXPECT_TRUE(kids->ownerIds->empty());
  const domain::Area* returns = named(s, "returns");
  EXPECT_EQ(returns->fallbackId, bo.id);
  const domain::Area* printing = named(s, "printing");
  EXPECT_EQ(*printing->parentId, kids->id);
  EXPECT_EQ(printing->fallbackId, ada.id);  // the founder covers what she does not own
  EXPECT_EQ(named(s, "framing")->fallbackId, ada.id);  // a backup equal to the owner is dropped
  const domain::Area* other = named(s, "Övrigt");
  ASSERT_TRUE(other);
  EXPECT_EQ(*other->ownerIds, std::vector<std::string>{ada.id});
  // Two subjects name "Kids" as their parent, but only one parent area is created, and it has no
  // owners of its own.
  EXPECT_EQ(std::ranges::count(s.areas, kids->name, &domain::Area::name), 1);
  EXPECT_EQ(s.settings.batchWindows, kDefaultWindows);
  // Building the workspace already marks the subjects and delivery steps done. The checklist is
  // neither dismissed nor finished.
  EXPECT_EQ(json::dump(s.checklist), R"({"done":["subjects","delivery"],"dismissed":false,"finished":false})");

  // A subject named like a catch-all in any language is the catch-all.
  r.areas.push_back({"other", {"Ada Lind"}, std::nullopt, std::nullopt});
  // The added subject "other" matches "Other" in the catch-all list regardless of case. It serves
  // as the catch-all, so no separate "Övrigt" area is added.
  WorkspaceSetup again = buildWorkspace(r, "Övrigt", catchAlls, 1'700'000'000'000, host());
  EXPECT_FALSE(named(again, "Övrigt"));
}

// Calls go through the string boundary: a method name plus a JSON argument, answered with JSON
// holding "ok" or an error. The quick result's "ok" payload is passed unchanged as the "result" of
// setUpWorkspace, which fills the store.
TEST(Workspace, TheBoundarySetsTheStoreUpAndTheQuickPathLandsOnIt) {
  Core core(host());
  std::string arg = R"({"companyName":"Nordic","ownerName":"Ada","ownerEmail":"ada@example.com","industry":"clinic","timezone":"UTC"})";
  std::string result = call(core, "onboarding.quickResult", arg);
  auto parsed = json::parse(result);
  // The raw answer is printed on failure, so a malformed reply shows up in the test log.
  ASSERT_TRUE(parsed && parsed->get("ok")) << result;
  json::Object setUp{{"result", *parsed->get("ok")}, {"catchAllName", "Other"}, {"now", 1'700'000'000'000LL},
                     {"draftKey", "local:setup"}};
  std::string answer = call(core, "onboarding.setUpWorkspace", json::dump(setUp));
  ASSERT_NE(answer.find("\"ok\""), std::string::npos) << answer;
  const store::State& state = core.store.get();
  EXPECT_EQ(*state.companyName.asString(), "Nordic");
  EXPECT_TRUE(state.seenFirstRun);
  EXPECT_EQ(state.people->front().id, state.meId);
  // The clinic industry gives six subjects, and the catch-all named "Other" makes seven. The first
  // one stored is the clinic template's first subject.
  EXPECT_EQ(state.areas->size(), 7u);  // six clinic subjects and the catch-all
  EXPECT_EQ(state.areas->front().name, "Appointments and scheduling");
  EXPECT_TRUE(state.fields.get("settings"));

  // This answer set has a one-letter name, an owner address with no "@", and no industry or
  // timezone. It yields an error reply rather than a result.
  EXPECT_NE(call(core, "onboarding.quickResult", R"({"companyName":"N","ownerName":"A","ownerEmail":"nope"})").find("error"),
            std::string::npos);
}

}  // namespace
