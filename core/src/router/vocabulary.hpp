// The model's vocabulary: each stem once, with the character n-grams that find
// it from a compound or a misspelling.
#pragma once

#include <cstdint>

#include "veltrin/router/model.hpp"
#include "veltrin/router/words.hpp"

namespace veltrin::router {

// The id of the word's stem, added (with its n-grams) when new.
std::uint32_t internWord(Model& model, const Word& word);

// The calibration band a confidence falls in.
std::size_t calibrationBand(double confidence);

}  // namespace veltrin::router
