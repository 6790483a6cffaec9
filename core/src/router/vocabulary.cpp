/*
 * Interns stems into the model's vocabulary with their n-gram index, and maps a confidence to its
 * calibration band.
 */
#include "router/vocabulary.hpp"

#include <algorithm>

namespace veltrin::router {

std::uint32_t internWord(Model& model, const Word& word) {
  // Keyed on the stem, so two stems that fold alike still get separate ids.
  if (auto found = model.wordIdByStem.find(word.stem); found != model.wordIdByStem.end()) return found->second;
  const auto id = static_cast<std::uint32_t>(model.vocabulary.size());
  model.vocabulary.push_back({word.stem, word.foldedStem, {}});
  model.wordIdByStem.emplace(word.stem, id);
  for (std::string& gram : ngramsOf(word.foldedStem)) model.wordIdsByNgram[std::move(gram)].push_back(id);
  return id;
}

std::size_t calibrationBand(double confidence) {
  const auto band = static_cast<std::size_t>(std::clamp(confidence, 0.0, 1.0) * CALIBRATION_BANDS);
  // A confidence of 1.0 would land one past the last band; min keeps it in the last one.
  return std::min(band, CALIBRATION_BANDS - 1);
}

}  // namespace veltrin::router
