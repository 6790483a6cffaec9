// Suggested new subjects: how a proposed name is cleaned, when two names are
// the same subject, which suggestions are still worth showing, the keyword
// table used when no model is available, who may act on a suggestion and who
// is likely to own the new subject.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin::domain {

// The longest suggested subject name, in characters.
inline constexpr std::size_t SUGGESTION_MAX = 32;
// Suggested owners look at similar work of the last HISTORY_DAYS days and need
// at least HISTORY_MIN_ITEMS similar items.
inline constexpr int HISTORY_DAYS = 90;
inline constexpr int HISTORY_MIN_ITEMS = 2;

// ---- Names ----

// A clean name of one to three words and at most SUGGESTION_MAX characters,
// first letter upper-cased; none for anything that is not such a name.
std::optional<std::string> cleanSuggestionName(std::string_view raw, const Host& host);
// The same for a value from outside (a model's answer): none unless a string.
std::optional<std::string> cleanRawSuggestionName(const json::Value& raw, const Host& host);
// Lower-cased, composed, punctuation turned into spaces, spaces collapsed.
std::string normalSubjectName(std::string_view name, const Host& host);
// Each word of a normal form longer than four characters without its plural
// or similar ending, so "invoice" and "invoices" meet.
std::string naiveSingular(std::string_view normalName);
// Whether two names would be the same subject to a reader.
bool similarSubjectNames(std::string_view a, std::string_view b, const Host& host);
// Whether the name is only generic words ("Misc stuff").
bool isGenericSubjectName(std::string_view name, const Host& host);

// ---- Suggestions ----

// Live subjects other than the catch-all that already contain live subjects.
std::vector<Area> suggestionParents(const std::vector<Area>& areas);
// The one check for a model's answer and the keyword table alike.
std::optional<SubjectSuggestion> validSuggestion(const json::Value& rawName, const json::Value& rawParentId,
                                                 const std::vector<Area>& areas, SuggestionSource source,
                                                 const Host& host);
// The item's stored suggestion, when it is still worth showing.
std::optional<SubjectSuggestion> liveSuggestion(const Item& item, const std::vector<Area>& areas, const Host& host);
// The keyword table's suggestion for `body`, named in `language` (English when
// it is not one of the eight). The first matching row decides.
std::optional<SubjectSuggestion> basicSuggestion(std::string_view body, std::string_view language,
                                                 const std::vector<Area>& areas, const Host& host);

// ---- Who acts on a suggestion ----

enum class SuggestionRole : std::uint8_t { sender, sorter };

struct SuggestionOffer {
  SubjectSuggestion suggestion;
  SuggestionRole role = SuggestionRole::sender;
  Nullable<std::string> parentPath;    // the suggested parent's path, none at the top level
  Nullable<std::string> catchAllName;  // set when a sorter acts on an item in the catch-all
};

// What `meId` may do with the item's suggestion: none unless they are an
// active member and either the sender of held work or a holder of work in the
// catch-all subject.
std::optional<SuggestionOffer> suggestionOffer(const Item& item, const std::vector<Area>& areas,
                                               const std::vector<Person>& people, std::string_view meId,
                                               const Host& host);

// Up to three people shown beside "You" as likely owners of the new subject.
std::vector<std::string> likelyOwners(const SuggestionOffer& offer, const std::vector<Area>& areas,
                                      const std::vector<Person>& people, std::string_view meId);

// Who will own a new subject: me, a named person, or nobody yet.
struct OwnerChoice {
  enum class Kind : std::uint8_t { me, person, nobody };
  Kind kind = Kind::me;
  std::string personId;  // for Kind::person
};
std::vector<std::string> ownerIdsFor(const OwnerChoice& choice, std::string_view meId);

// The journey on the subjects map after sending.
struct JourneyPlan {
  enum class Kind : std::uint8_t { wait, land, suggest };
  Kind kind = Kind::wait;
  std::string target;           // land: the subject
  std::string restOn;           // suggest: the suggested parent's id, or "root"
  Nullable<std::string> landOn; // suggest: the catch-all a sorter's item sits on
  std::string name;             // suggest
  Nullable<std::string> parentId;
};
JourneyPlan journeyPlan(const Item* item, const std::vector<Area>& areas, const std::optional<SuggestionOffer>& offer);

// ---- Likely owners from history ----

// The people who took care of work similar to `text` in the last HISTORY_DAYS
// days, best first, at most three. `similarWork` decides which item bodies are
// similar to the text.
std::vector<HistoryOwner> historyOwnersFrom(std::string_view text, const std::vector<Item>& items,
                                            const std::vector<ItemEvent>& events, const std::vector<Person>& people,
                                            std::int64_t nowMs, std::string_view excludeItemId,
                                            const std::function<bool(std::string_view, std::string_view)>& similarWork,
                                            const Host& host);

}  // namespace veltrin::domain
