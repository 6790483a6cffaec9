// Pieces of the address parser shared between its files.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"
#include "veltrin/url.hpp"

namespace veltrin::url::detail {

// Which characters a component percent-encodes (the standard's named sets).
enum class EncodeSet : std::uint8_t { c0Control, fragment, query, specialQuery, path, userinfo };

bool inEncodeSet(char32_t c, EncodeSet set);
// Appends `c` UTF-8 encoded, percent-encoding every byte when `c` is in `set`.
void appendEncoded(std::string& out, char32_t c, EncodeSet set);
std::string percentDecode(std::string_view s);

struct ParsedHost {
  std::string serialised;
  HostKind kind;
};

// The host parser: bracketed IPv6, an opaque host for non-special schemes,
// otherwise a domain turned to ASCII, or an IPv4 address when it ends in a number.
std::expected<ParsedHost, std::string> parseHost(std::u32string_view input, bool notSpecial,
                                                 const Host& host);

// Domain to ASCII (lenient, as the URL standard calls it).
std::expected<std::string, std::string> domainToAscii(std::string_view domain, const Host& host);
// What a domain may not hold once it is in ASCII form.
bool forbiddenDomainCodePoint(char32_t c);

// RFC 3492 for one label (without the "xn--" prefix).
std::optional<std::string> punycodeEncode(std::u32string_view label);
std::optional<std::u32string> punycodeDecode(std::string_view label);

}  // namespace veltrin::url::detail
