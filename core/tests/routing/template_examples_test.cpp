// Each language's example first requests find a subject of the same
// language's day-one map: the matcher delivers them, or at worst asks which
// of the company's own subjects they belong to. Nothing falls through.
#include <gtest/gtest.h>

#include "routing/routing_test_support.hpp"
#include "veltrin/onboarding/interview.hpp"
#include "veltrin/onboarding/templates.hpp"
#include "veltrin/routing/route.hpp"

using namespace veltrin;

// For each language and industry, the areas are named after the day-one map's subjects (ids a0,
// a1, …), and each example request must score at least ASK_THRESHOLD, so at worst the matcher
// asks.
TEST(TemplateExamples, EveryLanguageFindsItsExamplesAmongItsOwnDayOneSubjects) {
  // Owner lookup answers the same name for any area id.
  const auto owner = [](std::string_view) { return std::optional<std::string>("Ana"); };
  for (std::string_view language : {"en", "de", "fr", "it", "es", "pl", "nl", "sv"}) {
    for (onboarding::Industry industry : onboarding::kIndustries) {
      std::vector<domain::Area> areas;
      for (const onboarding::SetupSubject& s : onboarding::dayOneMap({}, {}, industry, language, defaultHost()))
        areas.push_back(routing_test::area("a" + std::to_string(areas.size()), s.name));
      for (std::string_view example : onboarding::exampleRequests(industry, language)) {
        routing::RouteResult r = routing::route(example, areas, owner, std::nullopt, defaultHost());
        EXPECT_GE(r.confidence, routing::ASK_THRESHOLD)
            << language << " " << onboarding::industryKey(industry) << ": " << example << " (" << r.confidence << ")";
      }
    }
  }
}

// Each listed language has as many template subjects as English but a different first one.
TEST(TemplateExamples, ListsKeepTheirShapeAndUnknownLanguagesReadEnglish) {
  for (std::string_view language : {"de", "fr", "it", "es", "pl", "nl", "sv"})
    for (onboarding::Industry industry : onboarding::kIndustries) {
      EXPECT_EQ(onboarding::templateSubjects(industry, language).size(), onboarding::templateSubjects(industry, "en").size());
      EXPECT_NE(onboarding::templateSubjects(industry, language)[0], onboarding::templateSubjects(industry, "en")[0]);
    }
  // pt has no list of its own, so the English first subject comes back.
  EXPECT_EQ(onboarding::templateSubjects(onboarding::Industry::trades, "pt")[0], "Quotes and estimates");
}
