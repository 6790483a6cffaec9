/*
 * Ranks candidate subjects for a request body. Each area's terms (its name, brand forms and
 * aliases) are turned into features and scored against the request's features by word overlap and
 * shared concept tags, and the best term sets the area's score. Stored lesson examples that
 * resemble the request then raise a learned score, which can either cap the other subjects or mark
 * everyone as conflicting. Completion examples count only when no lesson applies and no subject
 * matches strongly. Results come back sorted by score, with ties ordered by the host's collation
 * of area ids.
 */
#include "veltrin/routing/rank.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "text/codepoints.hpp"
#include "veltrin/routing/evidence.hpp"
#include "veltrin/routing/features.hpp"

namespace veltrin::routing {

using domain::Area;
using domain::RoutingExample;

namespace {

constexpr double kExactOneWord = 0.85;  // clears the delivery threshold, below a multi-word hit
// Score given when the term's first token (at least 6 UTF-16 units and not a concept tag) is close
// to a shared token, even if the rest of the term is missing.
constexpr double kDistinctiveLead = 0.70;
// Caps the proportional share so a partial overlap stays below an exact hit: 2 of 3 term tokens
// gives 0.67, which is cut to 0.60.
constexpr double kShareCap = 0.60;
// Meaning score is this weight times the share of common tokens, so a shared concept alone cannot
// reach 1.
constexpr double kMeaningWeight = 0.92;
constexpr double kStrongMatch = 0.65;  // words and meaning already decide
constexpr double kConflictCap = 0.60;
constexpr double kSuppressedCap = 0.35;
// A lesson scores 0.76 + 0.22 × similarity, so the minimum similarity of 0.45 gives 0.859 and full
// similarity gives 0.98.
constexpr double kLearnedBase = 0.76, kLearnedWeight = 0.22, kLearnedMinSimilarity = 0.45;
constexpr double kLearnedMargin = 0.15, kLearnedDecisive = 0.86;
// Completion support scores 0.76 + 0.06 × similarity, which is between 0.796 and 0.82 across the
// allowed similarities.
constexpr double kCompletedBase = 0.76, kCompletedWeight = 0.06, kCompletedMinSimilarity = 0.60;
constexpr std::size_t kCompletedMinExamples = 3;

// The spaces make a find match whole words only, since the clean text has single spaces between
// words.
std::string padded(std::string_view s) { return " " + std::string(s) + " "; }

bool hasConcept(const std::vector<std::string>& tokens) { return std::ranges::any_of(tokens, isConceptTag); }

bool shareConcept(const Features& a, const Features& b) {
  for (const auto& t : a.tokens)
    if (isConceptTag(t) && std::ranges::find(b.tokens, t) != b.tokens.end()) return true;
  return false;
}

// Counts plain words only. Concept tags are left out so that a shared concept is not taken as word
// evidence.
std::size_t wordCount(const std::vector<std::string>& tokens) {
  return static_cast<std::size_t>(std::ranges::count_if(tokens, [](const auto& t) { return !isConceptTag(t); }));
}

// A subject's terms: its name; with a brand label, the label and "label name";
// then its aliases.
std::vector<std::string> termsOf(const Area& area) {
  std::vector<std::string> terms{area.name};
  if (const std::string* brand = area.brand.get(); brand && !brand->empty()) {
    terms.push_back(*brand);
    terms.push_back(*brand + " " + area.name);
  }
  terms.insert(terms.end(), area.aliases.begin(), area.aliases.end());
  return terms;
}

struct TermScore {
  double score;
  bool meaning;  // the meaning score carried it
};

// The result is the larger of a lexical score and a meaning score. The lexical score is 1 for a
// multi-word term found as whole words, or when every one of two or more term tokens is matched.
// It is 0.85 for a one-word exact or one-edit hit. Otherwise it is the capped share, or the
// distinctive-lead score if that is higher.
TermScore scoreTerm(const Features& request, const std::string& paddedRequest, const Features& term) {
  const std::vector<std::string> common = overlap(request.tokens, term.tokens);
  const bool singleWord = !term.clean.empty() && term.clean.find(' ') == std::string::npos;
  // A one-word term also counts as hit when any request token is equal to it or one edit away from
  // it.
  const bool exactHit =
      !term.clean.empty() &&
      (paddedRequest.find(padded(term.clean)) != std::string::npos ||
       (singleWord && std::ranges::any_of(request.tokens, [&](const auto& t) { return tokensClose(t, term.clean); })));

  double lead = 0;
  if (!term.tokens.empty()) {
    const std::string& first = term.tokens.front();
    if (text::utf16Length(first) >= 6 && !isConceptTag(first) &&
        std::ranges::any_of(common, [&](const auto& t) { return !isConceptTag(t) && tokensClose(t, first); }))
      lead = kDistinctiveLead;
  }

  const double termTokens = static_cast<double>(term.tokens.size());
  double lexical;
  // Example: term "tax return filing" with one common token gives min(0.60, 1/3) = 0.33. That is
  // raised to 0.70 only if "tax" were long and distinctive enough for the lead.
  if ((exactHit && !singleWord) || (term.tokens.size() >= 2 && common.size() == term.tokens.size()))
    lexical = 1;
  else if (exactHit)
    lexical = kExactOneWord;
  else
    lexical = std::max(lead, term.tokens.empty() ? 0.0 : std::min(kShareCap, common.size() / termTokens));

  double meaning = 0;
  if (shareConcept(request, term))
    meaning = kMeaningWeight * static_cast<double>(common.size()) / std::max(1.0, termTokens);

  // The meaning flag depends only on meaning being positive and there being no exact hit, even
  // when the lexical score is the larger one.
  return {std::max(lexical, meaning), meaning > 0 && !exactHit};
}

// One entry per candidate index. The score is the best over its lessons, and mayOverride lets it
// stand against strong word matches.
struct Learned {
  double score = 0;
  bool mayOverride = false;
};

}  // namespace

std::string_view reasonName(RankReason reason) {
  switch (reason) {
    case RankReason::words: return "words";
    case RankReason::meaning: return "meaning";
    case RankReason::learned: return "learned";
    case RankReason::completed: return "completed";
  }
  // Reached only for a value outside the listed enumerators.
  return "words";
}

std::vector<RankedSubject> semanticRank(std::string_view body, const std::vector<Area>& candidates,
                                        const std::vector<RoutingExample>& examples, const Host& host) {
  const Features request = features(body, host);
  const std::string paddedRequest = padded(request.clean);

  std::vector<RankedSubject> ranked;
  ranked.reserve(candidates.size());
  for (const Area& area : candidates) {
    RankedSubject subject{area.id, 0, RankReason::words, request.negated, false};
    for (const std::string& term : termsOf(area)) {
      TermScore s = scoreTerm(request, paddedRequest, features(term, host));
      // A strict comparison means that, among terms with equal scores, the first term keeps its
      // reason.
      if (s.score > subject.score) {
        subject.score = s.score;
        subject.reason = s.meaning ? RankReason::meaning : RankReason::words;
      }
    }
    ranked.push_back(std::move(subject));
  }
  // Examples whose area is not among the candidates give no index and are skipped.
  auto candidateIndex = [&](std::string_view areaId) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < ranked.size(); ++i)
      if (ranked[i].areaId == areaId) return i;
    return std::nullopt;
  };

  // Lessons: where requests like this one went before.
  std::map<std::size_t, Learned> learned;
  // A negated request learns nothing, and negated examples are skipped below.
  if (!request.negated) {
    std::vector<RoutingExample> lessons;
    for (const auto& e : examples)
      if (!isCompletionExample(e)) lessons.push_back(e);
    for (const RoutingExample& example : selectRoutingExamples(body, lessons, host)) {
      auto index = candidateIndex(example.areaId);
      if (!index) continue;
      const Features known = features(example.body, host);
      if (known.negated) continue;
      const std::vector<std::string> common = overlap(request.tokens, known.tokens);
      const double similarity =
          static_cast<double>(common.size()) / static_cast<double>(unionSize(request.tokens, known.tokens));
      // One generic word in common never teaches a route.
      if (!(shareConcept(request, known) || common.size() >= 2) || similarity < kLearnedMinSimilarity) continue;
      Learned& l = learned[*index];
      // Example: a similarity of 0.5 gives 0.76 + 0.11 = 0.87.
      l.score = std::max(l.score, kLearnedBase + kLearnedWeight * similarity);
      // A lesson may override strong word matches only if the text is identical or at least one
      // plain word is shared.
      if (request.clean == known.clean || wordCount(common) > 0) l.mayOverride = true;
    }
  }

  std::optional<std::size_t> best;
  // Strict > on an ordered map means that on equal scores the lowest index wins.
  for (const auto& [index, l] : learned)
    if (!best || l.score > learned.at(*best).score) best = index;
  bool conflict = false;
  if (best) {
    const Learned& top = learned.at(*best);
    for (const auto& [index, l] : learned)
      if (index != *best && top.score - l.score < kLearnedMargin) conflict = true;
    if (!top.mayOverride)
      for (std::size_t i = 0; i < ranked.size(); ++i)
        if (i != *best && ranked[i].score >= kStrongMatch) conflict = true;
  }
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    RankedSubject& subject = ranked[i];
    // Only an undisputed, decisive lesson pushes every other subject down to 0.35.
    if (best && !conflict && learned.at(*best).score >= kLearnedDecisive && i != *best)
      subject.score = std::min(subject.score, kSuppressedCap);
    if (auto l = learned.find(i); l != learned.end()) {
      subject.score = std::max(subject.score, l->second.score);
      // The reason becomes learned even when the word score stays higher than the learned one.
      subject.reason = RankReason::learned;
    }
    if (conflict) subject.conflicting = subject.evidenceConflict = true;
    // Any subject already marked conflicting, whether here or when it was built, is capped at
    // 0.60.
    if (subject.conflicting) subject.score = std::min(subject.score, kConflictCap);
  }

  // Finished work, only when nothing else speaks: no lesson and no strong match.
  const bool strongMatch = std::ranges::any_of(ranked, [](const auto& s) { return s.score >= kStrongMatch; });
  // strongMatch is measured after the lesson caps, but this branch also requires that no lesson
  // applied.
  if (!request.negated && learned.empty() && !strongMatch) {
    std::size_t supported = 0;
    for (RankedSubject& subject : ranked) {
      std::size_t count = 0;
      double bestSimilarity = 0;
      for (const RoutingExample& e : examples) {
        if (!isCompletionExample(e) || e.areaId != subject.areaId) continue;
        double similarity = routingSimilarity(body, e.body, host);
        if (similarity < kCompletedMinSimilarity) continue;
        ++count;
        bestSimilarity = std::max(bestSimilarity, similarity);
      }
      // At least three sufficiently similar completions for the same area are needed.
      if (count < kCompletedMinExamples) continue;
      ++supported;
      subject.score = std::max(subject.score, kCompletedBase + kCompletedWeight * bestSimilarity);
      subject.reason = RankReason::completed;
    }
    // Two or more supported areas put every subject into conflict, capped at 0.60.
    if (supported > 1)
      for (RankedSubject& subject : ranked) {
        subject.conflicting = subject.evidenceConflict = true;
        subject.score = std::min(subject.score, kConflictCap);
      }
  }

  std::ranges::stable_sort(ranked, [&](const RankedSubject& a, const RankedSubject& b) {
    if (a.score != b.score) return a.score > b.score;
    // Equal elements keep candidate order because the sort is stable.
    return host.collate("", a.areaId, b.areaId) < 0;
  });
  return ranked;
}

double scoreArea(std::string_view body, const Area& area, const std::vector<RoutingExample>& examples,
                 const Host& host) {
  auto ranked = semanticRank(body, {area}, examples, host);
  // There is exactly one candidate, so front() exists.
  return ranked.front().score;
}

// Returns common tokens over union size, or 0 for a negated text or fewer than two plain words in
// common. Example: 3 and 4 tokens sharing 2 exactly gives 2/5 = 0.4.
double routingSimilarity(std::string_view body, std::string_view knownBody, const Host& host) {
  const Features a = features(body, host), b = features(knownBody, host);
  if (a.negated || b.negated) return 0;
  const std::vector<std::string> common = overlap(a.tokens, b.tokens);
  if (wordCount(common) < 2) return 0;
  return static_cast<double>(common.size()) / static_cast<double>(unionSize(a.tokens, b.tokens));
}

// Returns true for a shared concept tag, two shared plain words, or one shared plain word when
// either side has at most two tokens.
bool similarWork(std::string_view a, std::string_view b, const Host& host) {
  const Features fa = features(a, host), fb = features(b, host);
  const std::vector<std::string> common = overlap(fa.tokens, fb.tokens);
  const std::size_t words = wordCount(common);
  return hasConcept(common) || words >= 2 ||
         (words == 1 && (fa.tokens.size() <= 2 || fb.tokens.size() <= 2));
}

}  // namespace veltrin::routing
