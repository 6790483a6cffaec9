// The detailed path's subjects and team steps.
#include <gtest/gtest.h>

#include "veltrin/boundary.hpp"
#include "veltrin/onboarding/detailed.hpp"

using namespace veltrin;
using namespace veltrin::onboarding;

namespace {

const Host& host() { return defaultHost(); }

std::vector<std::string> names(const std::vector<SetupSubject>& subjects) {
  std::vector<std::string> out;
  for (const SetupSubject& s : subjects) out.push_back(subjectKey(s));
  return out;
}

SetupArea area(std::string name, std::vector<std::string> owners, std::optional<std::string> group = std::nullopt) {
  return {std::move(name), std::move(owners), std::nullopt, std::move(group)};
}

TEST(SubjectsStep, TemplateSuggestionsSkipTakenOnesAndGrowWithMoreOrASearch) {
  std::vector<SetupArea> areas = {area("Ad spend", {"Ada"})};
  SubjectsQuery q{.areas = areas, .industry = Industry::ecommerce, .founder = "Ada"};
  SubjectsStep step = subjectsStep(q, host());
  EXPECT_FALSE(step.fromDraft);
  EXPECT_EQ(names(step.suggestions), (std::vector<std::string>{"Supplier orders", "Inventory levels", "Returns and refunds",
                                                               "Customer complaints", "Website and product pages",
                                                               "Pricing and discounts"}));
  EXPECT_TRUE(step.moreAvailable);
  EXPECT_EQ(step.ownedCount, 1u);

  q.more = true;
  step = subjectsStep(q, host());
  EXPECT_EQ(step.suggestions.size(), 19u);
  EXPECT_FALSE(step.moreAvailable);

  q.more = false;
  q.search = " REFUND";
  step = subjectsStep(q, host());
  EXPECT_EQ(names(step.suggestions), std::vector<std::string>{"Returns and refunds"});
  ASSERT_TRUE(step.addable) << "a name that is only part of a suggestion can still be added";
  EXPECT_EQ(step.addable->name, "REFUND");
  q.search = "Returns and Refunds";
  EXPECT_FALSE(subjectsStep(q, host()).addable) << "a suggestion is taken, not added again";
}

TEST(SubjectsStep, ADraftSuggestsSevenAndNewSubjectsGoWhereInsideSays) {
  std::vector<SetupSubject> drafted = {{"orders", std::nullopt}, {"prints", std::string("Kids")}, {"", std::nullopt},
                                       {"a", std::nullopt},      {"b", std::nullopt},             {"c", std::nullopt},
                                       {"d", std::nullopt},      {"e", std::nullopt},             {"f", std::nullopt}};
  std::vector<std::string> brands = {"Nordic"};
  SubjectsQuery q{.drafted = drafted, .brands = brands, .founder = "Ada", .inside = std::string("Nordic")};
  SubjectsStep step = subjectsStep(q, host());
  EXPECT_TRUE(step.fromDraft);
  // Blank names dropped and at most seven kept; an ungrouped draft goes inside the chosen place.
  EXPECT_EQ(names(step.suggestions), (std::vector<std::string>{"Nordic \u203a orders", "Kids \u203a prints", "Nordic \u203a a",
                                                               "Nordic \u203a b", "Nordic \u203a c", "Nordic \u203a d",
                                                               "Nordic \u203a e"}));
  EXPECT_EQ(step.places, (std::vector<std::string>{"Nordic", "Kids"}));

  std::vector<SetupArea> areas = {area("Packing", {"Ada"}, std::string("Nordic"))};
  q.areas = areas;
  for (auto [typed, addable] : std::vector<std::pair<std::string, bool>>{
           {"packing", false},  // taken inside Nordic
           {"Orders", false},   // a suggestion
           {"  Framing ", true},
       }) {
    q.search = typed;
    EXPECT_EQ(subjectsStep(q, host()).addable.has_value(), addable) << typed;
  }
  q.inside.reset();
  q.search = "packing";
  EXPECT_EQ(subjectsStep(q, host()).addable, (SetupSubject{"packing", std::nullopt})) << "free at the top level";
}

TEST(SubjectsEdits, OwnersKeptOnceAsKnownAndABackupThatOwnsIsDropped) {
  std::vector<SetupArea> areas = addSubject({}, {"  Returns ", std::string(" ")}, "Ada", host());
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0], area("Returns", {"Ada"}));
  EXPECT_EQ(addSubject(areas, {"returns", std::nullopt}, "Ada", host()).size(), 1u) << "the key is taken";

  areas = addSubject(areas, {"Refunds", std::nullopt}, "Ada", host());
  areas = setBackup(areas, "refunds", "Bo Ek", "Ada", host());
  areas = setOwners(areas, "returns", std::vector<std::string>{"ada", " bo ek", "Cy", "cy", ""}, "Ada", host());
  EXPECT_EQ(areas[0].ownerNames, (std::vector<std::string>{"Ada", "Bo Ek", "Cy"}));

  areas = setBackup(areas, "Returns", "BO EK", "Ada", host());
  EXPECT_EQ(areas[0].fallbackName, std::nullopt) << "an owner is no backup";
  areas = setBackup(areas, "Returns", "dee", "Ada", host());
  EXPECT_EQ(areas[0].fallbackName, std::optional<std::string>("dee"));
  areas = setOwners(areas, "Returns", std::vector<std::string>{"Dee"}, "Ada", host());
  EXPECT_EQ(areas[0].ownerNames, std::vector<std::string>{"dee"});
  EXPECT_EQ(areas[0].fallbackName, std::nullopt);

  SubjectsStep step = subjectsStep({.areas = areas, .founder = "Ada"}, host());
  EXPECT_EQ(step.knownNames, (std::vector<std::string>{"Ada", "dee", "Bo Ek"}));

  areas = removeSubject(areas, "REFUNDS", host());
  EXPECT_EQ(areas.size(), 1u);
}

TEST(TeamStep, OwnersOtherThanTheFounderAndTheAddressesNobodyClaimed) {
  DetailedAnswers d;
  d.company.ownerName = "Ada";
  d.areas = {area("Returns", {"Ada", "Bo"}), area("Refunds", {"Cy", "bo"}), area("Later", {})};
  d.ownerEmails = {{"bo", "bo@example.com"}, {"Cy", "not an address"}};
  d.otherAddresses = "BO@example.com, e@x.se; f@x.se g@x.se h@x.se i@x.se nonsense@ e@x.se";
  TeamStep team = teamStep(d, host());
  ASSERT_EQ(team.owners.size(), 2u);
  EXPECT_EQ(team.owners[0].name, "Bo");
  EXPECT_TRUE(team.owners[0].hasAddress);
  EXPECT_TRUE(team.owners[0].offers.empty());
  EXPECT_EQ(team.owners[1].name, "Cy");
  EXPECT_FALSE(team.owners[1].hasAddress);
  EXPECT_EQ(team.unclaimed, (std::vector<std::string>{"e@x.se", "f@x.se", "g@x.se", "h@x.se"}));
  EXPECT_EQ(team.owners[1].offers, team.unclaimed);
  EXPECT_FALSE(team.alone);

  DetailedAnswers alone;
  alone.company.ownerName = "Ada";
  alone.areas = {area("Returns", {"ada"})};
  EXPECT_TRUE(teamStep(alone, host()).alone);
  alone.otherAddresses = "z@x.se";
  EXPECT_FALSE(teamStep(alone, host()).alone);
}

TEST(DetailedBoundary, EditsAndStepsCrossAsJson) {
  Core core(host());
  std::string added = call(core, "onboarding.editSubjects",
                           R"({"areas":[],"ownerName":"Ada","op":"add","name":"Returns","group":"Nordic"})");
  auto parsed = json::parse(added);
  ASSERT_TRUE(parsed && parsed->get("ok")) << added;
  json::Object query{{"areas", *parsed->get("ok")}, {"ownerName", "Ada"}, {"suggestFor", "trades"}};
  std::string step = call(core, "onboarding.subjectsStep", json::dump(query));
  auto answer = json::parse(step);
  ASSERT_TRUE(answer && answer->get("ok")) << step;
  EXPECT_EQ(json::dump(*answer->get("ok")->get("ownedCount")), "1");
  EXPECT_EQ(json::dump(*answer->get("ok")->get("suggestFor")), "\"trades\"");
  EXPECT_NE(call(core, "onboarding.editSubjects", R"({"areas":[],"op":"rename"})").find("error"), std::string::npos);
}

}  // namespace
