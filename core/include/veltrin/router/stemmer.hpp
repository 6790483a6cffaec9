// Reducing a word to its stem, so that "invoices", "Rechnungen" and "fakturan"
// meet "invoice", "Rechnung" and "faktura". Snowball stemmers where Snowball
// has the language; a Hunspell dictionary where it has none (Polish), in the
// native build only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#ifndef __wasi__
#include <mutex>
#endif

namespace veltrin::router {

// The WebAssembly build runs on one thread and its library has no mutex.
#ifdef __wasi__
struct StemmerMutex {
  void lock() {}
  void unlock() {}
};
#else
using StemmerMutex = std::mutex;
#endif

class StemmerLock {
public:
  explicit StemmerLock(StemmerMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~StemmerLock() { mutex_.unlock(); }
  StemmerLock(const StemmerLock&) = delete;
  StemmerLock& operator=(const StemmerLock&) = delete;

private:
  StemmerMutex& mutex_;
};

// One language's stemmer. Safe to share between threads.
class Stemmer {
public:
  virtual ~Stemmer() = default;
  // The stem of one lower-cased word (UTF-8); the word itself when the
  // stemmer has nothing to take off.
  virtual std::string stem(std::string_view word) const = 0;
};

// A Snowball stemmer for "en", "de", "fr", "es", "it", "nl" or "sv"; nullptr
// for any other language.
std::unique_ptr<Stemmer> makeSnowballStemmer(std::string_view language);

// A dictionary stemmer (Hunspell) for a language Snowball lacks, read from
// `dictionaryDir` (e.g. /usr/share/hunspell); nullptr when this build has no
// dictionary stemmer or the dictionary is missing.
std::unique_ptr<Stemmer> makeDictionaryStemmer(std::string_view language, std::string_view dictionaryDir);

// Where this build finds Hunspell dictionaries.
inline constexpr std::string_view DICTIONARY_DIR = "/usr/share/hunspell";

// Stemmers by language, each made once when first asked for (a dictionary
// takes a while to load) and shared by every model of that language. Owned by
// whoever builds models; a language without a stemmer maps to nullptr, and
// its words are then compared as written.
class StemmerSet {
public:
  explicit StemmerSet(std::string dictionaryDir = std::string(DICTIONARY_DIR));
  std::shared_ptr<const Stemmer> forLanguage(std::string_view language);

private:
  std::string dictionaryDir_;
  StemmerMutex mutex_;
  std::map<std::string, std::shared_ptr<const Stemmer>, std::less<>> byLanguage_;
};

}  // namespace veltrin::router
