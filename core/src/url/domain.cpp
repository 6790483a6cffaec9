// Domain to ASCII, as the URL standard asks for it (UTS #46 processing,
// non-transitional, CheckHyphens off, no DNS length checks).
//
// The mapping step is approximated with the host's Unicode facilities so that
// the same code gives the same answer natively and in wasm: NFKC, lower-case,
// a handful of ignored characters dropped, the ideographic full stops read as
// dots, NFKC again; then every label holding non-ASCII is written as
// "xn--" + punycode, and every label already in "xn--" form must decode.
//
// Corners of UTS #46 this does not cover (no browser-grade IDNA table here):
// - the IDNA mapping table itself: where it differs from NFKC + lower-casing
//   (a few compatibility characters and case pairs), we follow NFKC;
// - disallowed code points other than controls, private use, non-characters,
//   surrogates and U+FFFD (symbols and other disallowed letters pass);
// - the bidi rule (CheckBidi), the joiner context rules (CheckJoiners), and
//   the rule that a label must not begin with a combining mark;
// - checking that a decoded "xn--" label is in NFC and itself valid.
// Each of these only ever makes us accept a host a browser refuses, never
// refuse or rewrite an ordinary one.
#include <algorithm>

#include "text/codepoints.hpp"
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

// Characters the IDNA mapping ignores (maps to nothing).
bool ignored(char32_t c) {
  return c == 0x00AD || c == 0x034F || (c >= 0x180B && c <= 0x180F) || c == 0x200B ||
         c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool disallowed(char32_t c) {
  return (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) ||
         (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c == 0xFFFD || c >= 0xF0000;
}

std::string mapDomain(std::string_view domain, const Host& host) {
  std::string lowered = host.lower(host.normalize("NFKC", domain));
  std::string kept;
  for (std::size_t pos = 0; pos < lowered.size();) {
    char32_t c = text::nextCodePoint(lowered, pos);
    if (ignored(c)) continue;
    if (c == 0x3002 || c == 0xFF0E || c == 0xFF61) c = '.';
    text::appendUtf8(kept, c);
  }
  return host.normalize("NFKC", kept);
}

}  // namespace

std::expected<std::string, std::string> domainToAscii(std::string_view domain, const Host& host) {
  std::string mapped = isAscii(domain) ? asciiLower(domain) : mapDomain(domain, host);
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = mapped.find('.', start);
    std::string_view label = std::string_view(mapped).substr(
        start, dot == std::string::npos ? std::string::npos : dot - start);
    if (label.starts_with("xn--")) {
      if (!isAscii(label)) return std::unexpected("invalid punycode label");
      auto decoded = punycodeDecode(label.substr(4));
      if (!decoded || decoded->empty()) return std::unexpected("invalid punycode label");
      if (std::ranges::any_of(*decoded, disallowed)) return std::unexpected("disallowed code point");
      out.append(label);
    } else if (isAscii(label)) {
      out.append(label);
    } else {
      std::u32string points = text::decodeUtf8(label);
      if (std::ranges::any_of(points, disallowed)) return std::unexpected("disallowed code point");
      auto encoded = punycodeEncode(points);
      if (!encoded) return std::unexpected("label too long for punycode");
      out.append("xn--").append(*encoded);
    }
    if (dot == std::string::npos) break;
    out.push_back('.');
    start = dot + 1;
  }
  if (out.empty()) return std::unexpected("empty host");
  return out;
}

}  // namespace veltrin::url::detail
