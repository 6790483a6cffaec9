// The interview's rules: brand names, drafting, the day-one map with brands,
// the industry guess, the example requests and the delivery checks.
#include <gtest/gtest.h>

#include <limits>

#include "veltrin/onboarding/interview.hpp"

using namespace veltrin;
using namespace veltrin::onboarding;

namespace {

const Host& host() { return defaultHost(); }

std::vector<std::string> keys(const std::vector<SetupSubject>& map) {
  std::vector<std::string> out;
  for (const SetupSubject& s : map) out.push_back(subjectKey(s));
  return out;
}

TEST(Brands, SplitTrimmedOnceCutAndCapped) {
  auto brands = addBrands({}, " Nordic Posters; nordic posters,Kids\nPrints ", host());
  EXPECT_EQ(brands, (std::vector<std::string>{"Nordic Posters", "Kids", "Prints"}));
  brands = addBrands(brands, std::string(70, 'x') + ",A,B,C,D", host());
  ASSERT_EQ(brands.size(), kMaxBrands);
  EXPECT_EQ(brands[3], std::string(60, 'x'));
  EXPECT_EQ(addBrands({}, " , ;", host()), std::vector<std::string>{});
}

TEST(Email, WellFormedAddresses) {
  for (const char* good : {"ada@example.com", "a.b@c.d"}) EXPECT_TRUE(wellFormedEmail(good)) << good;
  for (const char* bad : {"", "ada", "ada@example", "@example.com", "ada @example.com", "ada@example.", "a@b@c.d"})
    EXPECT_FALSE(wellFormedEmail(bad)) << bad;
}

TEST(Drafting, OnlyDescriptionsOfTwelveCharactersWithBrandsAppended) {
  EXPECT_EQ(draftText("We sell hat", "Hats", {}), std::nullopt);  // 11 characters
  std::vector<std::string> brands = {"Nordic", "Kids"};
  EXPECT_EQ(draftText("  We sell posters  ", "X", brands), "We sell posters Brands: Nordic, Kids.");
  EXPECT_EQ(draftText(std::string(700, 'a'), "X", {})->size(), kDraftTextLength);
}

TEST(DayOneMap, WithoutDraftTheFirstSixTemplateSubjects) {
  auto map = dayOneMap({}, {}, Industry::trades, "en", host());
  EXPECT_EQ(keys(map), (std::vector<std::string>{"Quotes and estimates", "Job scheduling", "Materials and ordering",
                                                "Trucks and equipment", "Subcontractors", "Job site safety and OSHA"}));
}

TEST(DayOneMap, ABrandWithoutGroupedSubjectsGetsTheFirstThreeGroupedNames) {
  std::vector<std::string> brands = {"Nordic", "Kids"};
  std::vector<SetupSubject> drafted = {{"returns", "nordic"},  {"printing", "Nordic"}, {"shipping", "Nordic"},
                                       {"framing", "Nordic"},  {"Kids", std::nullopt}, {"bookkeeping", std::nullopt}};
  EXPECT_EQ(keys(dayOneMap(brands, drafted, Industry::other, "en", host())),
            (std::vector<std::string>{"Nordic \u203a returns", "Nordic \u203a printing", "Nordic \u203a shipping",
                                      "Nordic \u203a framing", "Kids \u203a returns", "Kids \u203a printing",
                                      "Kids \u203a shipping", "bookkeeping"}));
}

TEST(DayOneMap, WithoutGroupedSubjectsEachBrandTakesTheFirstThreeSharedOnes) {
  std::vector<std::string> brands = {"Nordic", "Kids"};
  std::vector<SetupSubject> drafted = {{"returns", std::nullopt}, {"printing", std::nullopt},
                                       {"shipping", std::nullopt}, {"bookkeeping", std::nullopt}};
  EXPECT_EQ(keys(dayOneMap(brands, drafted, Industry::other, "en", host())),
            (std::vector<std::string>{"Nordic \u203a returns", "Nordic \u203a printing", "Nordic \u203a shipping",
                                      "Kids \u203a returns", "Kids \u203a printing", "Kids \u203a shipping",
                                      "bookkeeping"}));
}

TEST(DayOneMap, PairsOnceAndNamesCut) {
  std::vector<SetupSubject> drafted = {{"Returns", std::nullopt}, {"returns", std::nullopt}, {"  ", std::nullopt},
                                       {std::string(130, 'r'), std::nullopt}};
  auto map = dayOneMap({}, drafted, Industry::other, "en", host());
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[1].name.size(), 120u);
}

TEST(Industry, GuessedFromKeywordHits) {
  struct Case {
    const char* description;
    Industry expected;
  } cases[] = {{"We sell posters online and ship them", Industry::ecommerce},
               {"A dental clinic with patient appointments", Industry::clinic},
               {"Vi har en webbutik med frakt", Industry::ecommerce},
               {"We rent apartment units to tenants", Industry::property},
               {"We do plumbing", Industry::other},  // one hit is not enough
               {"", Industry::other}};
  for (const Case& c : cases) EXPECT_EQ(guessIndustry(c.description, {}, host()), c.expected) << c.description;
  std::vector<std::string> names = {"client proposals", "creative"};
  EXPECT_EQ(guessIndustry("", names, host()), Industry::agency);
}

TEST(Examples, ClosestToTheSubjectsFirstAndAddressedToTheBrand) {
  std::vector<std::string> names = {"Inventory levels"};
  auto examples = firstExamples(Industry::ecommerce, "en", names, {}, host());
  ASSERT_EQ(examples.size(), 3u);
  EXPECT_EQ(examples[0], "Our inventory levels are low on the best seller. Reorder before Friday.");
  EXPECT_EQ(examples[1], "Pause the ad spend until the new product photos are ready.");  // ties keep order
  std::vector<std::string> brands = {"Nordic"};
  EXPECT_EQ(firstExamples(Industry::trades, "en", {}, brands, host())[0], "Nordic: Send the Miller family a quote by Friday.");
}

TEST(Delivery, TwoToFourDifferentWellFormedTimesInAKnownZone) {
  using W = std::vector<std::string>;
  EXPECT_TRUE(validDelivery(true, W{"09:00", "13:00"}));
  EXPECT_FALSE(validDelivery(true, W{"09:00", "09:00"}));
  EXPECT_FALSE(validDelivery(true, W{"08:00", "09:00", "10:00", "11:00", "12:00"}));
  EXPECT_FALSE(validDelivery(true, W{"09:00"}));
  EXPECT_FALSE(validDelivery(true, W{"09:00", "25:00"}));
  EXPECT_FALSE(validDelivery(false, W{"09:00", "13:00"}));
  EXPECT_EQ(sortedWindows(W{"16:30", "09:00", "13:00"}), (W{"09:00", "13:00", "16:30"}));
  EXPECT_EQ(partOfDay("11:59"), "morning");
  EXPECT_EQ(partOfDay("13:59"), "midday");
  EXPECT_EQ(partOfDay("17:00"), "afternoon");
  EXPECT_EQ(partOfDay("18:00"), "evening");
  EXPECT_EQ(growingTimeMs(3, false), 790);
  EXPECT_EQ(growingTimeMs(30, false), 1800);
  EXPECT_EQ(growingTimeMs(30, true), 0);
  // The largest counts give the longest time, never a negative one.
  EXPECT_EQ(growingTimeMs(std::numeric_limits<std::size_t>::max(), false), 1800);
  EXPECT_EQ(growingTimeMs(std::size_t{1} << 62, false), 1800);
}

}  // namespace
