// The industries a new company chooses from, with the first subjects and the
// example first requests each one starts with, in each of the eight languages
// (the company's language: whoever sets it up). A language code outside the
// eight reads English.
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
std::span<const std::string_view> templateSubjects(Industry industry, std::string_view language);

// Three example first requests.
std::span<const std::string_view> exampleRequests(Industry industry, std::string_view language);

}  // namespace veltrin::onboarding
