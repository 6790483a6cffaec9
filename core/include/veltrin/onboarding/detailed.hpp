// The detailed path's subjects and team steps: which suggestions show, what a
// typed name may add, who is known as an owner, the edits of a subject's
// owners and backup, and which addresses still wait for a person.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/onboarding/result.hpp"

namespace veltrin::onboarding {

inline constexpr std::size_t kSuggestionsShown = 6;
inline constexpr std::size_t kDraftSuggestionsShown = 7;
inline constexpr std::size_t kSuggestionsMore = 50;
inline constexpr std::size_t kSubjectNameLength = 120;
inline constexpr std::size_t kAddressOffers = 4;

// The key of a set-up subject, as for suggestions: "{group} › {name}" inside a group.
std::string areaKey(const SetupArea& area);

struct SubjectsQuery {
  std::span<const SetupArea> areas;
  std::span<const SetupSubject> drafted;  // the kept draft; empty without one
  Industry industry = Industry::other;    // whose template suggests without a draft
  std::string_view language = "en";       // the template's language
  std::span<const std::string> brands;
  std::string_view founder;
  std::string_view search;
  std::optional<std::string> inside;  // where a new subject goes
  bool more = false;                  // "More suggestions" was pressed
};

struct SubjectsStep {
  bool fromDraft = false;
  std::vector<SetupSubject> suggestions;  // not yet taken, filtered, shown
  bool moreAvailable = false;             // more would show with "More suggestions"
  std::optional<SetupSubject> addable;    // the typed name, when it is neither taken nor a suggestion
  std::vector<std::string> places;        // what "Inside" offers besides "Not inside anything"
  std::vector<std::string> knownNames;    // the founder first, then every owner and backup
  std::size_t ownedCount = 0;
};

SubjectsStep subjectsStep(const SubjectsQuery& query, const Host& host);

// Edits of the subjects; each returns the new list and leaves a list without
// the named subject as it was.
std::vector<SetupArea> addSubject(std::span<const SetupArea> areas, const SetupSubject& subject, std::string_view founder,
                                  const Host& host);
std::vector<SetupArea> removeSubject(std::span<const SetupArea> areas, std::string_view key, const Host& host);
// Owners are trimmed, kept once (case-insensitively, spelled as a known name
// when one matches); a backup equal to an owner is dropped.
std::vector<SetupArea> setOwners(std::span<const SetupArea> areas, std::string_view key,
                                 std::span<const std::string> owners, std::string_view founder, const Host& host);
std::vector<SetupArea> setBackup(std::span<const SetupArea> areas, std::string_view key, std::string_view backup,
                                 std::string_view founder, const Host& host);

struct TeamRow {
  std::string name;
  std::string email;                // as typed
  bool hasAddress = false;          // a well-formed address
  std::vector<std::string> offers;  // unclaimed addresses it could take
};

struct TeamStep {
  std::vector<TeamRow> owners;       // everyone other than the founder who owns a subject
  std::vector<std::string> unclaimed;  // well-formed addresses typed below that no owner has, at most 4
  bool alone = false;                // nobody else owns anything and no address was typed
};

TeamStep teamStep(const DetailedAnswers& answers, const Host& host);

}  // namespace veltrin::onboarding
