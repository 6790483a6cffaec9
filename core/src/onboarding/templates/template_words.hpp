// One language's industry templates: the first subjects and the example first
// requests of each industry, indexed by `Industry`. Every language keeps the
// English lists' lengths and order, so an index names the same subject in all
// of them; each example shares a word with a subject of its own list, so the
// matcher can route it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace veltrin::onboarding::words {

using List = std::span<const std::string_view>;

struct TemplateWords {
  std::string_view language;
  std::array<List, 6> subjects;  // by Industry
  std::array<List, 6> examples;  // by Industry
};

extern const TemplateWords kEnglish;
extern const TemplateWords kGerman;
extern const TemplateWords kFrench;
extern const TemplateWords kItalian;
extern const TemplateWords kSpanish;
extern const TemplateWords kPolish;
extern const TemplateWords kDutch;
extern const TemplateWords kSwedish;

}  // namespace veltrin::onboarding::words
