// One decision: each word of the request votes for the subjects whose words it
// meets (by stem, inside a compound, or misspelt), in proportion to how much
// that word belongs to each of them; the votes become a confidence per subject.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "router/vocabulary.hpp"
#include "text/codepoints.hpp"
#include "veltrin/router/model.hpp"
#include "veltrin/router/words.hpp"

namespace veltrin::router {

namespace {

// A word met inside a longer word ("rechnung" in "Lieferantenrechnung") or
// misspelt ("marketting") counts less than the word itself.
constexpr double HEAD_STRENGTH = 0.8;
constexpr double PART_STRENGTH = 0.5;
constexpr double MISSPELLING_STRENGTH = 0.8;
constexpr double MISSPELLING_LEAST_DICE = 0.6;
constexpr std::size_t LEAST_HEAD_LENGTH = 4;  // code points of a compound's last part
constexpr std::size_t LEAST_PART_LENGTH = 5;  // of any other part
constexpr std::size_t INFLECTION_SLACK = 3;   // an ending after a word ("-en", "-met")
constexpr std::size_t LEAST_INFLECTED_LENGTH = 3;
constexpr double INFLECTION_STRENGTH = 0.95;

// How fast learned items make a word a subject's own: 1 item 0.33, 2 items
// 0.5, 6 items 0.75.
constexpr double LEARNED_HALF = 2;
constexpr double SINGLE_ITEM = 0.33;
// The weight of "none of these" against the votes: little evidence is never
// a confident decision.
constexpr double NONE_WEIGHT = 0.3;
// A name or alias met whole: how strongly each of its words must be met, and
// what it adds.
constexpr double COMPLETE_TERM_LEAST = 0.85;
constexpr double TERM_BONUS = 1.0;
// An alias is a hint of the subject's words; its name is the subject.
constexpr double ALIAS_SHARE_OF_BONUS = 0.5;
// A word that decided: its vote for the subject.
constexpr double DECIDING_VOTE = 0.3;
// A word that is the subject's alone: most of its weight on that subject.
constexpr double OWN_WORD_SHARE = 0.6;
constexpr double OWN_NAME_SHARE = 0.75;
// Nothing fits below this; a question is asked between this and routing.
constexpr double LEAST_FIT = 0.3;
constexpr double ROUTE_CONFIDENCE = 0.65;
// Subjects offered in a question: at least this share of the best's votes.
constexpr double OPTION_SHARE = 0.4;
constexpr std::size_t OPTION_LIMIT = 3;
// How much the model's own record moves a raw confidence: as much as this
// many routed items of the band.
constexpr double CALIBRATION_PRIOR = 20;
constexpr std::size_t EXPLAINING_ITEMS = 3;
constexpr std::size_t EXPLAINING_SCAN = 400;

std::size_t length(std::string_view s) { return text::utf16Length(s); }

double dice(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty() || b.empty()) return 0;
  std::size_t shared = 0;
  for (const std::string& gram : a)
    if (std::ranges::find(b, gram) != b.end()) ++shared;
  return 2.0 * static_cast<double>(shared) / static_cast<double>(a.size() + b.size());
}

// The vocabulary words one request word meets, with how strongly.
std::map<std::uint32_t, double> matchesOf(const Model& model, const Word& word) {
  std::map<std::uint32_t, double> out;
  if (auto exact = model.wordIdByStem.find(word.stem); exact != model.wordIdByStem.end()) out[exact->second] = 1.0;
  if (length(word.foldedStem) < 4) return out;

  std::vector<std::string> grams = ngramsOf(word.folded);
  const std::vector<std::string> stemGrams = ngramsOf(word.foldedStem);
  for (const std::string& gram : stemGrams)
    if (std::ranges::find(grams, gram) == grams.end()) grams.push_back(gram);
  std::unordered_map<std::uint32_t, int> shared;
  for (const std::string& gram : grams)
    if (auto found = model.wordIdsByNgram.find(gram); found != model.wordIdsByNgram.end())
      for (std::uint32_t id : found->second) ++shared[id];

  for (const auto& [id, count] : shared) {
    if (out.contains(id)) continue;
    const VocabularyWord& known = model.vocabulary[id];
    const std::size_t knownLength = length(known.foldedStem);
    // A short word shares few n-grams with its own longer forms ("kök", "köket").
    if (count < 2 && !(count == 1 && knownLength <= 4)) continue;
    if (knownLength < LEAST_INFLECTED_LENGTH) continue;
    double strength = 0;
    // Compared with diacritics: "Kuchen" (cake) does not hold "küch" (kitchen).
    if (std::size_t at = word.written.find(known.stem); at != std::string::npos) {
      const std::size_t after = length(std::string_view(word.written).substr(at + known.stem.size()));
      if (at == 0 && after <= std::min(INFLECTION_SLACK, knownLength - 1)) {
        // The same word with an ending the stemmer left on ("badrummet", "köket").
        strength = INFLECTION_STRENGTH;
      } else if (after <= INFLECTION_SLACK && knownLength >= LEAST_HEAD_LENGTH) {
        // The last part of a compound names the thing ("Getränketheke" is a
        // counter); the parts before it only qualify it.
        strength = HEAD_STRENGTH;
      } else if (knownLength >= LEAST_PART_LENGTH) {
        strength = PART_STRENGTH;
      }
    } else if (length(word.foldedStem) >= LEAST_PART_LENGTH &&
               known.foldedStem.find(word.foldedStem) != std::string::npos) {
      strength = PART_STRENGTH;
    } else if (double d = dice(stemGrams, ngramsOf(known.foldedStem)); d >= MISSPELLING_LEAST_DICE) {
      strength = MISSPELLING_STRENGTH * d;
    }
    if (strength > 0) out[id] = strength;
  }
  return out;
}

double affinity(const Posting& posting) {
  // One item alone is weak evidence: its every word would otherwise point at
  // its subject.
  const double learned = posting.items == 1 ? SINGLE_ITEM : posting.items / (posting.items + LEARNED_HALF);
  return 1.0 - (1.0 - posting.seed) * (1.0 - learned);
}

struct Vote {
  std::size_t word = 0;  // index into the request's words
  std::uint32_t wordId = 0;
  double vote = 0;
  double share = 0;        // how much of the word's weight is on this subject
  double seedShare = 0;    // the same among the subjects' names and aliases
  std::uint32_t items = 0; // learned items of the subject holding the word
};

struct Tally {
  double score = 0;
  std::vector<Vote> votes;  // the best vote of each request word
  bool completesTerm = false;
};

double calibrated(const Model& model, double raw) {
  const CalibrationBand& band = model.calibration[calibrationBand(raw)];
  return (band.kept + CALIBRATION_PRIOR * raw) / (band.routed + CALIBRATION_PRIOR);
}

// A subject routes on at least two deciding words, or on one that is the
// subject's own and is either a whole name or alias of it or was taught by
// more than one item. Generic words (spread over subjects) and one shared
// word never route.
bool enoughToRoute(const Tally& tally) {
  std::size_t deciding = 0;
  bool ownWord = false;
  for (const Vote& vote : tally.votes) {
    if (vote.vote < DECIDING_VOTE) continue;
    ++deciding;
    // A name or alias of this subject alone, or a word its own work taught.
    if ((tally.completesTerm && vote.seedShare >= OWN_NAME_SHARE) || (vote.items >= 2 && vote.share >= OWN_WORD_SHARE))
      ownWord = true;
  }
  return deciding >= 2 || (deciding == 1 && ownWord);
}

std::vector<std::string> explainingItems(const Model& model, std::uint32_t subject,
                                         const std::vector<std::uint32_t>& wordIds) {
  std::vector<std::pair<std::size_t, std::string>> found;  // shared words, item id
  const std::vector<std::string>& itemIds = model.subjects[subject].itemIds;
  std::size_t scanned = 0;
  for (auto it = itemIds.rbegin(); it != itemIds.rend() && scanned < EXPLAINING_SCAN; ++it, ++scanned) {
    const LearnedItem& item = model.items.at(*it);
    if (item.seed) continue;
    std::size_t shared = 0;
    for (std::uint32_t id : wordIds)
      if (std::ranges::binary_search(item.wordIds, id)) ++shared;
    if (shared > 0) found.emplace_back(shared, *it);
  }
  std::ranges::stable_sort(found, [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < found.size() && i < EXPLAINING_ITEMS; ++i) out.push_back(found[i].second);
  return out;
}

}  // namespace

Decision decide(const Model& model, std::string_view body, const Host& host) {
  const std::vector<Word> words = wordsOf(body, model.language, model.stemmer.get(), host);
  std::vector<Tally> tallies(model.subjects.size());
  std::vector<std::map<std::uint32_t, double>> met(words.size());  // per request word: vocabulary met

  for (std::size_t w = 0; w < words.size(); ++w) {
    met[w] = matchesOf(model, words[w]);
    std::vector<Vote> best(model.subjects.size());  // this word's strongest vote per subject
    for (const auto& [id, strength] : met[w]) {
      const VocabularyWord& known = model.vocabulary[id];
      double total = 0, seeds = 0;
      for (const Posting& posting : known.postings) {
        total += affinity(posting);
        seeds += posting.seed;
      }
      if (total <= 0) continue;
      for (const Posting& posting : known.postings) {
        const double a = affinity(posting);
        const double share = a / total;
        const double vote = strength * a * share;
        if (vote > best[posting.subject].vote)
          best[posting.subject] = {w, id, vote, share, seeds > 0 ? posting.seed / seeds : 0, posting.items};
      }
    }
    for (std::uint32_t s = 0; s < best.size(); ++s)
      if (best[s].vote > 0) {
        tallies[s].score += best[s].vote;
        tallies[s].votes.push_back(best[s]);
      }
  }

  // A whole name or alias, met word by word in its order, counts on top of
  // its words.
  for (std::uint32_t s = 0; s < tallies.size(); ++s) {
    if (tallies[s].score <= 0) continue;
    double completed = 0;
    for (const Term& term : model.subjects[s].terms)
      for (std::size_t start = 0; start + term.wordIds.size() <= words.size(); ++start) {
        double weakest = 1;
        for (std::size_t k = 0; k < term.wordIds.size() && weakest > 0; ++k) {
          auto found = met[start + k].find(term.wordIds[k]);
          weakest = std::min(weakest, found == met[start + k].end() ? 0.0 : found->second);
        }
        if (weakest >= COMPLETE_TERM_LEAST) completed = std::max(completed, weakest * (term.isName ? 1.0 : ALIAS_SHARE_OF_BONUS));
      }
    if (completed > 0) {
      tallies[s].completesTerm = true;
      tallies[s].score += TERM_BONUS * completed;
    }
  }

  std::vector<std::uint32_t> order;
  for (std::uint32_t s = 0; s < tallies.size(); ++s)
    if (tallies[s].score > 0) order.push_back(s);
  // Highest first; equal scores keep the subject tree's order.
  std::ranges::stable_sort(order, [&](std::uint32_t a, std::uint32_t b) { return tallies[a].score > tallies[b].score; });
  // The best against its runner-up and "none of these": a close second or
  // little evidence is never a confident decision.
  const double runnerUp = order.size() > 1 ? tallies[order[1]].score : 0;
  const double total = (order.empty() ? 0 : tallies[order.front()].score) + runnerUp + NONE_WEIGHT;

  Decision decision;
  if (order.empty() || tallies[order.front()].score < LEAST_FIT) return decision;

  const std::uint32_t top = order.front();
  const Tally& tally = tallies[top];
  decision.confidence = calibrated(model, tally.score / total);
  std::vector<std::uint32_t> deciding;
  for (const Vote& vote : tally.votes)
    if (vote.vote >= 0.1) {
      decision.words.push_back(words[vote.word].written);
      deciding.push_back(vote.wordId);
    }
  decision.pastItemIds = explainingItems(model, top, deciding);

  if (decision.confidence >= ROUTE_CONFIDENCE && enoughToRoute(tally)) {
    decision.outcome = Outcome::routed;
    decision.candidates.push_back({model.subjects[top].areaId, model.subjects[top].name, decision.confidence});
    return decision;
  }
  decision.outcome = Outcome::clarify;
  for (std::uint32_t s : order) {
    if (decision.candidates.size() == OPTION_LIMIT) break;
    if (s != top && tallies[s].score < OPTION_SHARE * tally.score) break;
    const double confidence = s == top ? decision.confidence : tallies[s].score / total;
    decision.candidates.push_back({model.subjects[s].areaId, model.subjects[s].name, confidence});
  }
  return decision;
}

}  // namespace veltrin::router
