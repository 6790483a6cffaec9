// Building a company's model from its subjects and examples, and learning
// from each item's kept subject.
#include <algorithm>
#include <cmath>

#include "router/vocabulary.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/router/model.hpp"
#include "veltrin/router/words.hpp"
#include "veltrin/routing/route.hpp"

namespace veltrin::router {

namespace {

// How much a subject's own words say about it, before any work is learned:
// its name most, an alias or brand label nearly as much, the name of the group
// it sits in a little (siblings share it).
constexpr float NAME_WEIGHT = 1.0F;
constexpr float ALIAS_WEIGHT = 0.9F;
constexpr float PARENT_WEIGHT = 0.35F;

std::optional<std::uint32_t> subjectIndex(const Model& model, std::string_view areaId) {
  for (std::uint32_t i = 0; i < model.subjects.size(); ++i)
    if (model.subjects[i].areaId == areaId) return i;
  return std::nullopt;
}

Posting& postingFor(VocabularyWord& word, std::uint32_t subject) {
  for (Posting& posting : word.postings)
    if (posting.subject == subject) return posting;
  word.postings.push_back({subject, 0, 0});
  return word.postings.back();
}

enum class SeedKind : std::uint8_t { name, alias, context };

void addSeedText(Model& model, std::uint32_t subject, std::string_view text, float weight, SeedKind kind,
                 const Host& host) {
  // The words of a longer name share its weight: "new starter" is about new
  // starters, and "new" alone says much less.
  const std::vector<Word> words = wordsOf(text, model.language, model.stemmer.get(), host);
  const float each = weight / std::sqrt(static_cast<float>(std::max<std::size_t>(words.size(), 1)));
  Term made{{}, kind == SeedKind::name};
  for (const Word& word : words) {
    std::uint32_t id = internWord(model, word);
    Posting& posting = postingFor(model.vocabulary[id], subject);
    posting.seed = std::max(posting.seed, each);
    made.wordIds.push_back(id);
  }
  if (kind != SeedKind::context && !made.wordIds.empty()) model.subjects[subject].terms.push_back(std::move(made));
}

void unlearn(Model& model, const std::string& itemId) {
  auto found = model.items.find(itemId);
  if (found == model.items.end()) return;
  const LearnedItem& item = found->second;
  for (std::uint32_t id : item.wordIds) {
    Posting& posting = postingFor(model.vocabulary[id], item.subject);
    if (posting.items > 0) --posting.items;
  }
  std::erase(model.subjects[item.subject].itemIds, itemId);
  model.items.erase(found);
}

void record(Model& model, const std::string& itemId, std::uint32_t subject, std::string_view body,
            std::optional<double> routedConfidence, bool seed, const Host& host) {
  LearnedItem item{subject, {}, routedConfidence, seed};
  for (const Word& word : wordsOf(body, model.language, model.stemmer.get(), host)) {
    std::uint32_t id = internWord(model, word);
    if (std::ranges::find(item.wordIds, id) != item.wordIds.end()) continue;
    item.wordIds.push_back(id);
    ++postingFor(model.vocabulary[id], subject).items;
  }
  std::ranges::sort(item.wordIds);
  model.subjects[subject].itemIds.push_back(itemId);
  model.items.emplace(itemId, std::move(item));
}

}  // namespace

std::string_view outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::routed: return "routed";
    case Outcome::clarify: return "clarify";
    case Outcome::held: return "held";
  }
  return "held";
}

Model buildModel(const std::vector<domain::Area>& areas, const std::vector<SeedExample>& examples,
                 std::string language, std::shared_ptr<const Stemmer> stemmer, const Host& host) {
  Model model;
  model.language = std::move(language);
  model.stemmer = std::move(stemmer);
  for (const domain::Area& area : routing::routingCandidates(areas)) {
    const auto subject = static_cast<std::uint32_t>(model.subjects.size());
    model.subjects.push_back({area.id, area.name, {}, {}});
    addSeedText(model, subject, area.name, NAME_WEIGHT, SeedKind::name, host);
    for (const std::string& alias : area.aliases) addSeedText(model, subject, alias, ALIAS_WEIGHT, SeedKind::alias, host);
    if (area.brand && !area.brand->empty()) addSeedText(model, subject, *area.brand, ALIAS_WEIGHT, SeedKind::alias, host);
    // The groups a subject sits in, up to the top: "Kitchen" under "Restaurant".
    std::optional<std::string> parentId = domain::parentOf(area);
    for (int depth = 0; parentId && depth < 8; ++depth) {
      const domain::Area* parent = domain::findArea(areas, *parentId);
      if (parent == nullptr) break;
      addSeedText(model, subject, parent->name, PARENT_WEIGHT, SeedKind::context, host);
      parentId = domain::parentOf(*parent);
    }
  }
  // Examples count as items of their subject, so a word every example shares
  // ("please") spreads over every subject instead of marking one.
  for (std::size_t i = 0; i < examples.size(); ++i) {
    auto subject = subjectIndex(model, examples[i].areaId);
    if (subject) record(model, "example:" + std::to_string(i), *subject, examples[i].text, std::nullopt, true, host);
  }
  return model;
}

void learn(Model& model, const Change& change, const Host& host) {
  auto subject = subjectIndex(model, change.areaId);
  if (!subject || change.itemId.empty()) return;
  // The record of how routed items fared: a routed item counts as kept until
  // somebody puts it in another subject.
  std::optional<double> routedConfidence;
  auto previous = model.items.find(change.itemId);
  if (previous != model.items.end() && previous->second.routedConfidence) {
    if (previous->second.subject == *subject) {
      routedConfidence = previous->second.routedConfidence;
    } else {
      CalibrationBand& band = model.calibration[calibrationBand(*previous->second.routedConfidence)];
      if (band.kept > 0) --band.kept;
    }
  } else if (change.kind == ChangeKind::routed && change.routedConfidence) {
    routedConfidence = change.routedConfidence;
    CalibrationBand& band = model.calibration[calibrationBand(*routedConfidence)];
    ++band.routed;
    ++band.kept;
  }
  unlearn(model, change.itemId);
  record(model, change.itemId, *subject, change.body, routedConfidence, false, host);
}

void forget(Model& model, std::string_view itemId) { unlearn(model, std::string(itemId)); }

}  // namespace veltrin::router
