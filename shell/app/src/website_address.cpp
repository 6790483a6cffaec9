/*
 * Decides whether a text may be opened as a public web address. checkWebsiteAddress checks, in
 * order, the raw code points, the URL parse, the scheme, credentials and port, and the host, and
 * gives the same refusal sentence for every failure. isPublicHost sends bracketed hosts to an IPv6
 * prefix test and four-part dotted decimals to an IPv4 range test. Every other host goes to a name
 * test.
 */
#include "website_address.hpp"

#include <veltrin/url.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltrin::shell {
namespace {

// Decodes one UTF-8 sequence at `i`; invalid bytes come back as U+FFFD and
// advance by one, which the checks below treat as an ordinary character.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4;
  // continuation bytes and 0xF8 and above give 0.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    i += 1;
    return 0xfffd;
  }
  // 0x7f >> length keeps the lead's payload bits: for C3 A9 the mask is 0x1f, which gives 3, and
  // the loop then makes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) {
      i += 1;
      return 0xfffd;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  i += length;
  return cp;
}

bool isControl(char32_t cp) {
  // Below 33 includes the space itself; 127 to 159 are DEL and the C1 controls.
  return cp < 33 || (cp >= 127 && cp <= 159);
}

bool isUnicodeSpace(char32_t cp) {
  return cp == 0x85 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  // Always yields at least one part: an empty text gives one empty part, and "a." gives "a" and an
  // empty part.
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// A serialised IPv4 host: four decimal parts 0–255.
std::optional<std::array<std::uint32_t, 4>> ipv4Parts(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.size() != 4) return std::nullopt;
  std::array<std::uint32_t, 4> octets{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view part = parts[i];
    // An empty part or more than three digits is refused. from_chars takes no sign, so "-1" fails,
    // and "010" reads as 10.
    if (part.empty() || part.size() > 3) return std::nullopt;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), octets[i]);
    if (error != std::errc() || end != part.data() + part.size() || octets[i] > 255) return std::nullopt;
  }
  return octets;
}

bool isPublicIpv4(const std::array<std::uint32_t, 4>& o) {
  const std::uint32_t address = (o[0] << 24) | (o[1] << 16) | (o[2] << 8) | o[3];
  struct Range { std::uint32_t base; int bits; };
  // Kept exactly as the product defines them, including the wide 192.0/16,
  // 198.51/16 and 203.0/16 blocks.
  constexpr std::array<Range, 13> refused = {{
      {0x00000000, 8},   // 0.0.0.0/8
      {0x0a000000, 8},   // 10.0.0.0/8
      {0x7f000000, 8},   // 127.0.0.0/8
      {0xa9fe0000, 16},  // 169.254.0.0/16
      {0xe0000000, 3},   // 224.0.0.0 and above
      {0x64400000, 10},  // 100.64.0.0/10
      {0xac100000, 12},  // 172.16.0.0/12
      {0xc0000000, 16},  // 192.0.0.0/16
      {0xc0020000, 16},  // 192.2.0.0/16
      {0xc0580000, 16},  // 192.88.0.0/16
      {0xc0a80000, 16},  // 192.168.0.0/16
      {0xc6120000, 15},  // 198.18.0.0/15
      {0xc6330000, 16},  // 198.51.0.0/16
  }};
  for (const Range& range : refused) {
    // bits lies between 3 and 16 in the table, so the shift stays below 32.
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
    if ((address & mask) == range.base) return false;
  }
  if ((address & 0xffff0000) == 0xcb000000) return false;  // 203.0.0.0/16
  return true;
}

// Judges the first 16-bit group of a serialised IPv6 address ("2001:db8::1",
// "::1"): public only inside 2000::/3, and not 2001, 2002 or 3fff.
bool isPublicIpv6(std::string_view address) {
  std::size_t end = address.find(':');
  // end > 4 refuses a first group longer than four hex digits.
  if (end == 0 || end == std::string_view::npos || end > 4) return false;  // "::…" starts with group 0
  std::uint32_t group = 0;
  auto [ptr, error] = std::from_chars(address.data(), address.data() + end, group, 16);
  if (error != std::errc() || ptr != address.data() + end) return false;
  // Example: "2606:4700::1" gives 0x2606, which is inside the range and public; "2001:db8::1"
  // gives 0x2001 and is refused.
  if (group < 0x2000 || group > 0x3fff) return false;
  return group != 0x2001 && group != 0x2002 && group != 0x3fff;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isPublicName(std::string_view name) {
  // A single-label name such as "printer" is refused. The suffix tests below are exact byte
  // comparisons.
  if (name.find('.') == std::string_view::npos) return false;
  for (std::string_view label : split(name, '.'))
    if (label.empty()) return false;
  if (name == "localhost") return false;
  return !endsWith(name, ".localhost") && !endsWith(name, ".local") && !endsWith(name, ".internal");
}

}  // namespace

bool isPlainAddressText(std::string_view text) {
  // The limit counts bytes, not code points.
  if (text.empty() || text.size() > 2048) return false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = nextCodePoint(text, i);
    if (isControl(cp) || isUnicodeSpace(cp)) return false;
  }
  return true;
}

bool isPublicHost(std::string_view host) {
  // A bracketed host goes to the IPv6 test as it is; trailing dots are stripped only from other
  // hosts.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return isPublicIpv6(host.substr(1, host.size() - 2));
  // Every trailing dot goes: "printer.local.." names the same host as "printer.local".
  while (host.ends_with('.')) host.remove_suffix(1);
  // A host made only of dots, such as "...", is empty here and is refused.
  if (host.empty()) return false;
  // Only four dotted decimal parts make an IPv4 address; anything else, such as "1.2.3", is judged
  // as a name.
  if (auto octets = ipv4Parts(host)) return isPublicIpv4(*octets);
  return isPublicName(host);
}

std::expected<std::string, std::string> checkWebsiteAddress(std::string_view text) {
  const std::string refusal(websiteAddressSentence);
  // The raw text is checked first, so any control character or white space refuses it, whatever
  // the parser would make of it.
  if (!isPlainAddressText(text)) return std::unexpected(refusal);
  auto url = veltrin::url::parse(text);
  if (!url) return std::unexpected(refusal);
  if (url->scheme != "http" && url->scheme != "https") return std::unexpected(refusal);
  if (!url->username.empty() || !url->password.empty() || url->port.has_value()) return std::unexpected(refusal);
  if (!isPublicHost(url->host)) return std::unexpected(refusal);
  // The parser's href is returned, not the input text.
  return url->href;
}

}  // namespace veltrin::shell
