// Hunspell in the native build: a dictionary's stems for a language Snowball
// has no stemmer for. Dictionaries may be in a legacy 8-bit encoding, so words
// are converted with ICU on the way in and out.
#include <filesystem>
#include <vector>

#include <hunspell.hxx>
#include <unicode/ucnv.h>

#include "veltrin/router/stemmer.hpp"

namespace veltrin::router {

namespace {

std::string convert(std::string_view text, const char* from, const char* to) {
  if (text.empty()) return {};
  std::string out(text.size() * 4 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t written = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                 static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(written));
  return out;
}

class HunspellStemmer final : public Stemmer {
public:
  HunspellStemmer(const std::string& aff, const std::string& dic) : hunspell_(aff.c_str(), dic.c_str()) {
    encoding_ = hunspell_.get_dict_encoding();
    utf8_ = encoding_ == "UTF-8" || encoding_ == "utf-8";
  }

  std::string stem(std::string_view word) const override {
    std::string inDictionary = utf8_ ? std::string(word) : convert(word, "UTF-8", encoding_.c_str());
    if (inDictionary.empty()) return std::string(word);
    std::vector<std::string> stems;
    {
      StemmerLock lock(mutex_);
      stems = hunspell_.stem(inDictionary);
    }
    // The first analysis is the dictionary's most regular reading; a word the
    // dictionary does not know (a name, a misspelling) stays as written.
    if (stems.empty()) return std::string(word);
    std::string out = utf8_ ? stems.front() : convert(stems.front(), encoding_.c_str(), "UTF-8");
    return out.empty() ? std::string(word) : out;
  }

private:
  mutable Hunspell hunspell_;
  std::string encoding_;
  bool utf8_ = false;
  mutable StemmerMutex mutex_;
};

}  // namespace

std::unique_ptr<Stemmer> makeDictionaryStemmer(std::string_view language, std::string_view dictionaryDir) {
  if (language.size() != 2) return nullptr;
  std::string region = {static_cast<char>(language[0] - 'a' + 'A'), static_cast<char>(language[1] - 'a' + 'A')};
  const std::filesystem::path dir(dictionaryDir);
  for (const std::string& name : {std::string(language) + "_" + region, std::string(language)}) {
    const auto aff = dir / (name + ".aff"), dic = dir / (name + ".dic");
    std::error_code error;
    if (std::filesystem::exists(aff, error) && std::filesystem::exists(dic, error))
      return std::make_unique<HunspellStemmer>(aff.string(), dic.string());
  }
  return nullptr;
}

}  // namespace veltrin::router
