// Domain to ASCII, as web addresses ask for it: UTS #46 processing with
// CheckBidi, CheckJoiners, non-transitional, and CheckHyphens,
// UseSTD3ASCIIRules and VerifyDnsLength off.
//
// The mapping and validity rules come from the host (ICU natively, the web
// view's own address parser in the page), so the core carries no IDNA tables.
// Around that call the core keeps what both sides must do alike:
// - a plain ASCII domain without "xn--" labels is only lower-cased;
// - a domain holding a character that an address forbids in a domain fails
//   before the host is asked (the host parser would refuse it afterwards);
// - every "xn--" label of the answer must decode to a label that holds
//   something beyond ASCII and does not itself begin with "xn--", which older
//   IDNA implementations let through.
#include <algorithm>

#include "text/codepoints.hpp"
#include "veltrin/host_domain.hpp"
#include "url/internal.hpp"

namespace veltrin::url::detail {

namespace {

bool isAscii(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool hasAcePrefix(std::string_view label) {
  return label.size() >= 4 && asciiLower(label.substr(0, 4)) == "xn--";
}

template <class Visit>
void forEachLabel(std::string_view domain, Visit visit) {
  std::size_t start = 0;
  while (true) {
    std::size_t dot = domain.find('.', start);
    visit(domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return;
    start = dot + 1;
  }
}

bool anyAceLabel(std::string_view domain) {
  bool any = false;
  forEachLabel(domain, [&](std::string_view label) { any = any || hasAcePrefix(label); });
  return any;
}

bool aceLabelsDecode(std::string_view ascii) {
  bool ok = true;
  forEachLabel(ascii, [&](std::string_view label) {
    if (!ok || !hasAcePrefix(label)) return;
    auto decoded = punycodeDecode(label.substr(4));
    ok = decoded && std::ranges::any_of(*decoded, [](char32_t c) { return c >= 0x80; }) &&
         !hasAcePrefix(text::encodeUtf8(*decoded));
  });
  return ok;
}

}  // namespace

bool forbiddenDomainCodePoint(char32_t c) {
  switch (c) {
    case ' ': case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '|': case 0x7F:
      return true;
    default:
      return c <= 0x1F;
  }
}

std::expected<std::string, std::string> domainToAscii(std::string_view domain, const Host& host) {
  if (isAscii(domain) && !anyAceLabel(domain)) {
    if (domain.empty()) return std::unexpected("empty host");
    return asciiLower(domain);
  }
  if (std::ranges::any_of(domain, [](char c) { return forbiddenDomainCodePoint(static_cast<unsigned char>(c)); }))
    return std::unexpected("forbidden domain code point");
  auto ascii = hostDomainToAscii(domain);
  if (!ascii) return std::unexpected(ascii.error());
  if (ascii->empty()) return std::unexpected("empty host");
  if (!aceLabelsDecode(*ascii)) return std::unexpected("invalid punycode label");
  return ascii;
}

}  // namespace veltrin::url::detail
