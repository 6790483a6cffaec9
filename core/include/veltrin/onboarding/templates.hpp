// The industries a new company chooses from, with the first subjects and the
// example first requests each one starts with. Only English lists exist so
// far; a language without its own lists uses these (an index means the same
// subject in every language, so the lists must keep length and order).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace veltrin::onboarding {

enum class Industry { ecommerce, agency, trades, clinic, property, other };

inline constexpr std::array<Industry, 6> kIndustries = {Industry::ecommerce, Industry::agency, Industry::trades,
                                                        Industry::clinic,    Industry::property, Industry::other};

std::string_view industryKey(Industry industry);
std::optional<Industry> industryFromKey(std::string_view key);

// The template's subjects, in order.
std::span<const std::string_view> templateSubjects(Industry industry);

// Three example first requests.
std::span<const std::string_view> exampleRequests(Industry industry);

}  // namespace veltrin::onboarding
