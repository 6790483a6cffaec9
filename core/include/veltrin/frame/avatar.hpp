// How every screen draws a person without a photo: initials on one of eight
// hues chosen by the person's id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"

namespace veltrin::frame {

inline constexpr std::uint32_t AVATAR_HUES = 8;

// The upper-cased first letters of the first two words; "?" without a name.
std::string avatarInitials(std::string_view name);
// h = h × 31 + each UTF-16 code unit of the id (32-bit unsigned); h mod 8.
std::uint32_t avatarHue(std::string_view personId);

}  // namespace veltrin::frame
