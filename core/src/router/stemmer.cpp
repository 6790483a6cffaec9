/*
 * Picks a stemmer for a language code: a Snowball one when the table lists the code, otherwise the
 * dictionary stemmer, which may be null. StemmerSet caches the answer per language under its lock,
 * null included, so a language with no stemmer is looked up only once. Each SnowballStemmer
 * serialises its stem calls because its environment holds the current word.
 */
#include "veltrin/router/stemmer.hpp"

#include <cstring>
#include <vector>

extern "C" {
#include "runtime/api.h"
#include "src_c/stem_UTF_8_dutch.h"
#include "src_c/stem_UTF_8_english.h"
#include "src_c/stem_UTF_8_french.h"
#include "src_c/stem_UTF_8_german.h"
#include "src_c/stem_UTF_8_italian.h"
#include "src_c/stem_UTF_8_spanish.h"
#include "src_c/stem_UTF_8_swedish.h"
}

namespace veltrin::router {

namespace {

struct SnowballLanguage {
  std::string_view code;
  SN_env* (*create)();
  void (*close)(SN_env*);
  int (*run)(SN_env*);
};

// Codes are compared exactly, so only these lower-case two-letter codes find a Snowball stemmer.
constexpr SnowballLanguage SNOWBALL_LANGUAGES[] = {
    {"en", english_UTF_8_create_env, english_UTF_8_close_env, english_UTF_8_stem},
    {"de", german_UTF_8_create_env, german_UTF_8_close_env, german_UTF_8_stem},
    {"fr", french_UTF_8_create_env, french_UTF_8_close_env, french_UTF_8_stem},
    {"es", spanish_UTF_8_create_env, spanish_UTF_8_close_env, spanish_UTF_8_stem},
    {"it", italian_UTF_8_create_env, italian_UTF_8_close_env, italian_UTF_8_stem},
    {"nl", dutch_UTF_8_create_env, dutch_UTF_8_close_env, dutch_UTF_8_stem},
    {"sv", swedish_UTF_8_create_env, swedish_UTF_8_close_env, swedish_UTF_8_stem},
};

// A Snowball environment holds the word being stemmed, so one is used by one
// thread at a time.
class SnowballStemmer final : public Stemmer {
public:
  // language_ refers into the static table, which outlives every stemmer; env_ may be null if
  // create fails, and stem then returns words unchanged.
  explicit SnowballStemmer(const SnowballLanguage& language) : language_(language), env_(language.create()) {}
  ~SnowballStemmer() override { language_.close(env_); }
  SnowballStemmer(const SnowballStemmer&) = delete;
  SnowballStemmer& operator=(const SnowballStemmer&) = delete;

  std::string stem(std::string_view word) const override {
    StemmerLock lock(mutex_);
    // If the word cannot be loaded into the environment, it is returned as written.
    if (env_ == nullptr ||
        SN_set_current(env_, static_cast<int>(word.size()), reinterpret_cast<const symbol*>(word.data())) != 0)
      return std::string(word);
    // A negative result from the stemmer marks an error, and the word stays as written.
    if (language_.run(env_) < 0) return std::string(word);
    // The stem is copied out while the lock is held, since the next call overwrites the
    // environment's buffer.
    return std::string(reinterpret_cast<const char*>(env_->p), static_cast<std::size_t>(env_->l));
  }

private:
  const SnowballLanguage& language_;
  SN_env* env_;
  mutable StemmerMutex mutex_;
};

}  // namespace

std::unique_ptr<Stemmer> makeSnowballStemmer(std::string_view language) {
  for (const SnowballLanguage& candidate : SNOWBALL_LANGUAGES)
    if (candidate.code == language) return std::make_unique<SnowballStemmer>(candidate);
  return nullptr;
}

StemmerSet::StemmerSet(std::string dictionaryDir) : dictionaryDir_(std::move(dictionaryDir)) {}

std::shared_ptr<const Stemmer> StemmerSet::forLanguage(std::string_view language) {
  StemmerLock lock(mutex_);
  // A cached entry may be a null pointer, meaning the language has no stemmer.
  if (auto found = byLanguage_.find(language); found != byLanguage_.end()) return found->second;
  std::shared_ptr<const Stemmer> made = makeSnowballStemmer(language);
  // The dictionary stemmer is tried only for languages Snowball does not cover; a null result is
  // cached as well.
  if (!made) made = makeDictionaryStemmer(language, dictionaryDir_);
  byLanguage_.emplace(std::string(language), made);
  return made;
}

}  // namespace veltrin::router
