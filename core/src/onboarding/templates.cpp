/*
 * Maps each Industry to its string key and back, and returns the subject and example lists for an
 * industry in a given language. It does this by picking one of eight word sets and indexing that
 * set's rows by the enum's numeric value.
 */
#include "veltrin/onboarding/templates.hpp"

#include "onboarding/templates/template_words.hpp"

namespace veltrin::onboarding {

namespace {

const words::TemplateWords& wordsOf(std::string_view language) {
  // Codes must match exactly; any unlisted code, including an empty one, falls back to English.
  for (const words::TemplateWords* w : {&words::kEnglish, &words::kGerman, &words::kFrench, &words::kItalian,
                                        &words::kSpanish, &words::kPolish, &words::kDutch, &words::kSwedish})
    if (w->language == language) return *w;
  return words::kEnglish;
}

// Word-set rows are indexed by this value, so their order must follow the enum's numbering.
std::size_t indexOf(Industry industry) { return static_cast<std::size_t>(industry); }

}  // namespace

std::string_view industryKey(Industry industry) {
  switch (industry) {
    case Industry::ecommerce: return "ecommerce";
    case Industry::agency: return "agency";
    case Industry::trades: return "trades";
    case Industry::clinic: return "clinic";
    case Industry::property: return "property";
    case Industry::other: return "other";
  }
  return "other";
}

std::optional<Industry> industryFromKey(std::string_view key) {
  for (Industry industry : kIndustries)
    if (industryKey(industry) == key) return industry;
  return std::nullopt;
}

std::span<const std::string_view> templateSubjects(Industry industry, std::string_view language) {
  return wordsOf(language).subjects[indexOf(industry)];
}

std::span<const std::string_view> exampleRequests(Industry industry, std::string_view language) {
  return wordsOf(language).examples[indexOf(industry)];
}

}  // namespace veltrin::onboarding
