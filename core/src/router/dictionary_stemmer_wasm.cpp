// The WebAssembly build carries no Hunspell and no dictionaries: languages
// without a Snowball stemmer are compared by their words as written and by
// their character n-grams.
#include "veltrin/router/stemmer.hpp"

namespace veltrin::router {

std::unique_ptr<Stemmer> makeDictionaryStemmer(std::string_view, std::string_view) { return nullptr; }

}  // namespace veltrin::router
