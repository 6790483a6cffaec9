// The rules of the setup interview that do not touch the screen: brand names,
// when and what to draft, the day-one map, the industry guess, the example
// first requests, and the checks on e-mail addresses and delivery times.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/onboarding/templates.hpp"

namespace veltrin::onboarding {

inline constexpr std::size_t kMaxBrands = 6;
inline constexpr std::size_t kBrandLength = 60;
inline constexpr std::size_t kDraftMinLength = 12;     // shorter descriptions are never drafted
inline constexpr std::size_t kDraftOnPauseLength = 24; // drafted on a typing pause from this length
inline constexpr std::int64_t kDraftPauseMs = 1400;
inline constexpr std::int64_t kDraftWaitMs = 7000;
inline constexpr std::size_t kDraftTextLength = 600;
inline constexpr std::size_t kDraftedSubjectsKept = 7;
inline constexpr std::size_t kDayOneLimit = 60;

// A subject as the interview knows it: a name and the brand or group it sits in.
struct SetupSubject {
  std::string name;
  std::optional<std::string> group;
  friend bool operator==(const SetupSubject&, const SetupSubject&) = default;
};

// The subject's key: its name, or "{group} › {name}" inside a group.
std::string subjectKey(const SetupSubject& subject);

// Adds what was typed to the brands: split at commas, semicolons and line
// breaks, trimmed, each once (case-insensitively), cut to 60, at most 6.
std::vector<std::string> addBrands(std::vector<std::string> brands, std::string_view typed, const Host& host);

// Text, an at sign, text, a dot and text, without spaces.
bool wellFormedEmail(std::string_view address);

// The text sent for drafting, or nullopt when the description is too short.
std::optional<std::string> draftText(std::string_view description, std::string_view companyName,
                                     std::span<const std::string> brands);

// A drafted answer: blank names dropped, at most 7 kept.
std::vector<SetupSubject> keptDraft(std::span<const SetupSubject> drafted);

// The map the quick path creates (every subject the owner's).
std::vector<SetupSubject> dayOneMap(std::span<const std::string> brands, std::span<const SetupSubject> drafted,
                                    Industry industry, std::string_view language, const Host& host);

// The industry whose keywords the description and drafted names hit most
// (at least twice), else `other`.
Industry guessIndustry(std::string_view description, std::span<const std::string> subjectNames, const Host& host);

// The industry's examples, those sharing most words with the subject names
// first; with a brand the first one is addressed to it.
std::vector<std::string> firstExamples(Industry industry, std::string_view language, std::span<const std::string> subjectNames,
                                       std::span<const std::string> brands, const Host& host);

// How long new subjects are given to grow on the tree before finishing.
std::int64_t growingTimeMs(std::size_t subjects, bool reducedMotion);

// Delivery: a known zone and 2 to 4 different, well-formed times.
bool validDelivery(bool zoneKnown, std::span<const std::string> windows);
std::vector<std::string> sortedWindows(std::span<const std::string> windows);

// "morning" before 12:00, "midday" before 14:00, "afternoon" before 18:00, else "evening".
std::string_view partOfDay(std::string_view hhmm);

// Addresses in free text: the words containing "@", split at spaces, commas and semicolons.
std::vector<std::string> addressesIn(std::string_view text);

}  // namespace veltrin::onboarding
