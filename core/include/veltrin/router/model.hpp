// The company's router: which subject a request belongs to, learned from the
// company's own subjects and the subjects people finally kept for their work.
//
// A model starts from the subject tree (names, aliases, brand labels, parent
// names) and the company's example requests and templates, and learns from
// every routed, moved or chosen item at once. A decision is deterministic and
// says why: the request's words that decided and the past items that taught
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/router/stemmer.hpp"

namespace veltrin::router {

// An example request for a subject known before any work was routed: the
// company's templates and the first-request examples.
struct SeedExample {
  std::string areaId;
  std::string text;
};

// How an item came to its subject.
enum class ChangeKind : std::uint8_t {
  routed,  // the router sent it there and nobody has moved it (yet)
  moved,   // an owner or the sender moved it to another subject
  chosen,  // the sender chose the subject (an answered question, a held item)
};

// One item's subject as people last left it: the label the model learns.
struct Change {
  std::string itemId;
  std::string body;
  std::string areaId;
  ChangeKind kind = ChangeKind::chosen;
  // The confidence the router gave when it routed the item (kind routed);
  // keeps the model's record of how often such confidence was right.
  std::optional<double> routedConfidence;
};

enum class Outcome : std::uint8_t { routed, clarify, held };
std::string_view outcomeName(Outcome outcome);

struct Candidate {
  std::string areaId;
  std::string name;
  double confidence = 0;  // the chance this is the subject, 0 to 1
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct Decision {
  Outcome outcome = Outcome::held;
  // Routed: the one subject; clarify: the two or three best, best first;
  // held: empty.
  std::vector<Candidate> candidates;
  double confidence = 0;                // of the best candidate
  std::vector<std::string> words;       // the request's words that decided, as written
  std::vector<std::string> pastItemIds; // past items of the best subject that taught those words
  friend bool operator==(const Decision&, const Decision&) = default;
};

// Counters of how routed items fared, by confidence band: the model's own
// record that turns a raw score into a calibrated confidence.
struct CalibrationBand {
  std::uint32_t routed = 0;
  std::uint32_t kept = 0;
};
inline constexpr std::size_t CALIBRATION_BANDS = 10;

// Internal tables of a model; plain data so a model copies and compares.
struct Posting {
  std::uint32_t subject = 0;
  float seed = 0;            // from names, aliases, brand and parent names
  std::uint32_t items = 0;   // learned items and examples of the subject holding the word
};
struct VocabularyWord {
  std::string stem;
  std::string foldedStem;
  std::vector<Posting> postings;
};
struct Term {
  std::vector<std::uint32_t> wordIds;  // a name or alias, by its words
  bool isName = false;                 // the subject's own name, not an alias
};
struct SubjectEntry {
  std::string areaId;
  std::string name;
  std::vector<Term> terms;
  std::vector<std::string> itemIds;  // learned items, oldest first
};
struct LearnedItem {
  std::uint32_t subject = 0;
  std::vector<std::uint32_t> wordIds;  // sorted
  std::optional<double> routedConfidence;
  bool seed = false;
};

struct Model {
  std::string language;
  std::shared_ptr<const Stemmer> stemmer;
  std::vector<SubjectEntry> subjects;
  std::vector<VocabularyWord> vocabulary;
  std::unordered_map<std::string, std::uint32_t> wordIdByStem;
  std::unordered_map<std::string, std::vector<std::uint32_t>> wordIdsByNgram;
  std::unordered_map<std::string, LearnedItem> items;
  std::vector<CalibrationBand> calibration = std::vector<CalibrationBand>(CALIBRATION_BANDS);
};

// A model of the live leaf subjects among `areas` (parents are groups, never
// destinations), seeded with `examples`, in `language` stemmed by `stemmer`
// (may be null: words compared as written).
Model buildModel(const std::vector<domain::Area>& areas, const std::vector<SeedExample>& examples,
                 std::string language, std::shared_ptr<const Stemmer> stemmer, const Host& host);

// Learns one item's subject, replacing what the model learned from that item
// before. A change to a subject the model does not know is ignored.
void learn(Model& model, const Change& change, const Host& host);

// Forgets one item (deleted work).
void forget(Model& model, std::string_view itemId);

// Where a request goes: routed when confident, a question with the two or
// three best subjects when they are close, held when nothing fits.
Decision decide(const Model& model, std::string_view body, const Host& host);

}  // namespace veltrin::router
