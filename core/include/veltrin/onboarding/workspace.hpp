// Setting a local workspace up from the interview's result: the people, the
// groups and subjects with their owners and backups, the catch-all subject,
// the company settings and the checklist's first state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/onboarding/result.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::onboarding {

inline constexpr std::string_view kLocalCompanyId = "local";
inline constexpr std::size_t kGroupNameLength = 60;

struct WorkspaceSetup {
  std::vector<domain::Person> people;  // the founder first
  std::vector<domain::Area> areas;
  domain::CompanySettings settings;
  json::Value checklist;               // {"done":[…],"dismissed":false,"finished":false}
};

// `catchAllName` is the catch-all in the current language; `catchAllNames`
// are its names in every language (a subject named like one counts as it).
WorkspaceSetup buildWorkspace(const OnboardingResult& result, std::string_view catchAllName,
                              std::span<const std::string> catchAllNames, std::int64_t nowMs, const Host& host);

// Replaces the store's workspace with the set-up one, the founder signed in
// and the introduction counted as seen.
void setUpWorkspace(store::Store& store, const WorkspaceSetup& setup, std::string_view draftKey);

}  // namespace veltrin::onboarding
