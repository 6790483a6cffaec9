// What the interview hands over when it finishes (`OnboardingResult`), how the
// quick and detailed paths assemble it, and its JSON form.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/onboarding/interview.hpp"

namespace veltrin::onboarding {

struct SetupArea {
  std::string name;
  std::vector<std::string> ownerNames;
  std::optional<std::string> fallbackName;
  std::optional<std::string> group;
  friend bool operator==(const SetupArea&, const SetupArea&) = default;
};

struct Invite {
  std::optional<std::string> name;
  std::string email;
  friend bool operator==(const Invite&, const Invite&) = default;
};

struct OnboardingResult {
  std::string companyName;
  Industry industry = Industry::other;
  std::string ownerName;
  std::string ownerEmail;
  std::optional<std::string> ownerTitle;
  std::vector<SetupArea> areas;
  std::vector<std::string> people;
  std::vector<Invite> invites;
  std::string timezone;
  std::vector<std::string> batchWindows;
  std::vector<std::string> brands;
  std::vector<std::string> examples;
  std::string mode;  // "quick" or "detailed"
  std::string description;
};

inline const std::vector<std::string> kDefaultWindows = {"09:00", "13:00", "16:30"};

// The answers of the company screen, shared by both paths.
struct CompanyAnswers {
  std::string companyName;
  std::string ownerName;
  std::string ownerEmail;
  std::string ownerTitle;
  std::string description;
  std::vector<std::string> brands;
  std::vector<SetupSubject> drafted;  // the kept draft, empty without one
  std::optional<Industry> industry;   // chosen or known; guessed when absent
  std::string timezone;               // the device's zone
  std::vector<std::string> windows;
  std::string language = "en";        // the company's language: its templates and examples
};

// Continue is possible: a company name, the owner's name and a well-formed address.
bool companyAnswered(const CompanyAnswers& answers);

OnboardingResult quickResult(const CompanyAnswers& answers, const Host& host);

// The detailed path adds the subjects it set up, the owners' addresses
// (by owner name) and other typed addresses.
struct DetailedAnswers {
  CompanyAnswers company;
  std::vector<SetupArea> areas;
  std::vector<std::pair<std::string, std::string>> ownerEmails;  // owner name → address
  std::string otherAddresses;
};

OnboardingResult detailedResult(const DetailedAnswers& answers, const Host& host);

// Owners (other than the founder) who own a subject but have no valid address.
std::vector<std::string> ownersWithoutAddress(const DetailedAnswers& answers, const Host& host);

json::Value toJson(const SetupArea& area);
json::Value toJson(const OnboardingResult& result);
std::expected<OnboardingResult, std::string> resultFromJson(const json::Value& value);
std::expected<CompanyAnswers, std::string> companyAnswersFromJson(const json::Value& value);
std::expected<DetailedAnswers, std::string> detailedAnswersFromJson(const json::Value& value);

}  // namespace veltrin::onboarding
