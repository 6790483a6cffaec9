/*
 * Onboarding text helpers: a cut measured in UTF-16 units, the domain's script trim, and equality
 * after the host lowers both sides.
 */
#include "text.hpp"

#include "veltrin/domain/text.hpp"

namespace veltrin::onboarding {

std::string cutScript(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t cost = bytes == 4 ? 2 : 1;
    // Four-byte characters cost two units, so cutting "a", a four-byte character and then "b" to 2
    // units keeps only "a"; the cut stops before any character that would overflow.
    if (used + cost > units) break;
    used += cost;
    i += bytes;
  }
  return std::string(text.substr(0, std::min(i, text.size())));
}

std::string trimmed(std::string_view text) { return std::string(domain::trimScript(text)); }

bool sameText(std::string_view a, std::string_view b, const Host& host) { return host.lower(a) == host.lower(b); }

}  // namespace veltrin::onboarding
