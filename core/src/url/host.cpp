// The host parser: IPv6 in brackets, IPv4 in any of its historic spellings
// (hex, octal, fewer than four parts), domains, and opaque hosts.
#include <algorithm>
#include <array>
#include <cstdio>

#include "text/codepoints.hpp"
#include "url/internal.hpp"

namespace veltrin::url::detail {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isHex(char32_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Lower-cases a hex letter by setting bit 0x20, so 'B' and 'b' both give 11; callers pass only hex
// digits.
std::uint32_t hexValue(char32_t c) {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Code points an opaque host may not hold; unlike forbiddenDomainCodePoint, this set allows '%',
// DEL and most C0 controls.
bool forbiddenHost(char32_t c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}


std::expected<ParsedHost, std::string> parseIpv6(std::u32string_view in) {
  std::array<std::uint16_t, 8> address{};
  std::size_t pieceIndex = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Past the end the parser sees a sentinel beyond any code point, so lookahead needs no bounds
  // checks.
  auto at = [&](std::size_t i) -> char32_t { return i < in.size() ? in[i] : 0xFFFFFFFF; };
  constexpr char32_t eof = 0xFFFFFFFF;
  const auto fail = std::unexpected(std::string("invalid IPv6 address"));
  // A leading colon must begin "::", which advances past one piece and sets the compression point
  // to piece 1.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail;
    p += 2;
    compress = ++pieceIndex;
  }
  while (at(p) != eof) {
    if (pieceIndex == 8) return fail;
    if (at(p) == ':') {
      if (compress) return fail;
      ++p;
      compress = ++pieceIndex;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && isHex(at(p))) {
      value = value * 16 + hexValue(at(p));
      ++p;
      ++length;
    }
    // An embedded IPv4 tail: the hex digits just read are reparsed as decimal. It must start at
    // piece 6 or earlier because its four numbers fill two pieces.
    if (at(p) == '.') {
      if (length == 0) return fail;
      p -= length;
      if (pieceIndex > 6) return fail;
      int numbersSeen = 0;
      while (at(p) != eof) {
        std::optional<std::uint32_t> piece;
        if (numbersSeen > 0) {
          if (at(p) == '.' && numbersSeen < 4) ++p;
          else return fail;
        }
        if (!isDigit(at(p))) return fail;
        while (isDigit(at(p))) {
          std::uint32_t number = at(p) - '0';
          // Multi-digit numbers with a leading zero, such as "01", are refused.
          if (!piece) piece = number;
          else if (*piece == 0) return fail;
          else piece = *piece * 10 + number;
          if (*piece > 255) return fail;
          ++p;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + *piece);
        ++numbersSeen;
        if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
      }
      if (numbersSeen != 4) return fail;
      break;
    } else if (at(p) == ':') {
      ++p;
      if (at(p) == eof) return fail;
    } else if (at(p) != eof) {
      return fail;
    }
    address[pieceIndex++] = static_cast<std::uint16_t>(value);
  }
  // Moves the pieces after "::" to the end: for "1::2" the pieces [1,0,2,…] with compress 2 become
  // [1,0,0,0,0,0,0,2].
  if (compress) {
    std::size_t swaps = pieceIndex - *compress;
    pieceIndex = 7;
    while (pieceIndex != 0 && swaps > 0) {
      std::swap(address[pieceIndex], address[*compress + swaps - 1]);
      --pieceIndex;
      --swaps;
    }
  } else if (pieceIndex != 8) {
    return fail;
  }

  // Serialise: the first longest run of two or more zero pieces becomes "::".
  std::optional<std::size_t> zeroStart;
  // Starting at 1 means a lone zero piece is never compressed, and strict > keeps the first of
  // equally long runs.
  std::size_t bestLen = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > bestLen) zeroStart = i, bestLen = j - i;
    i = j;
  }
  std::string out = "[";
  bool ignoreZero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignoreZero && address[i] == 0) continue;
    ignoreZero = false;
    if (zeroStart == i) {
      // A run inside the address adds only one colon, since the previous piece already wrote its
      // own.
      out += i == 0 ? "::" : ":";
      ignoreZero = true;
      continue;
    }
    char buf[8];
    // Lower-case hex without leading zeros, at most four digits, which fits the buffer with its
    // terminator.
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(address[i]));
    out += buf;
    if (i != 7) out += ':';
  }
  out += ']';
  return ParsedHost{out, HostKind::ipv6};
}

// One part of an IPv4 address: decimal, 0x-hex or 0-octal. Values past 2^32
// saturate; they are refused by the caller anyway.
std::optional<std::uint64_t> parseIpv4Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  // "0x" alone leaves nothing to read and gives 0; a leading 0 before more characters selects
  // octal, so "010" is 8 and "08" fails.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (radix == 16 && isHex(static_cast<unsigned char>(c))) d = hexValue(static_cast<unsigned char>(c));
    else return std::nullopt;
    if (d >= radix) return std::nullopt;
    // Once past 2^40 the value stops growing, so long digit strings cannot overflow 64 bits.
    value = value > (std::uint64_t{1} << 40) ? value : value * radix + d;
  }
  return value;
}

std::vector<std::string_view> splitDots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

bool endsInNumber(std::string_view s) {
  auto parts = splitDots(s);
  // One trailing dot is ignored, so "1.2.3.4." ends in 4, while "." ends in nothing.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && std::ranges::all_of(last, [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  // Otherwise a hex or octal spelling such as "0x7f" also makes the host an IPv4 address.
  return parseIpv4Number(last).has_value();
}

std::expected<ParsedHost, std::string> parseIpv4(std::string_view s) {
  auto parts = splitDots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected("invalid IPv4 address");
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parseIpv4Number(part);
    if (!n) return std::unexpected("invalid IPv4 address");
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::unexpected("invalid IPv4 address");
  // The last number fills the bytes the earlier ones left: with two numbers it must be below 2^24,
  // so "127.1" becomes 127.0.0.1.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size()))))
    return std::unexpected("invalid IPv4 address");
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  char buf[20];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", static_cast<unsigned>((ipv4 >> 24) & 255),
                static_cast<unsigned>((ipv4 >> 16) & 255), static_cast<unsigned>((ipv4 >> 8) & 255),
                static_cast<unsigned>(ipv4 & 255));
  return ParsedHost{buf, HostKind::ipv4};
}

bool validUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t before = pos;
    // Bad bytes decode to U+FFFD, so a U+FFFD that its own three bytes do not spell marks invalid
    // input.
    if (text::nextCodePoint(s, pos) == 0xFFFD && s.substr(before, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

}  // namespace

std::expected<ParsedHost, std::string> parseHost(std::u32string_view input, bool notSpecial,
                                                 const Host& host) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::unexpected("unclosed IPv6 address");
    return parseIpv6(input.substr(1, input.size() - 2));
  }
  if (notSpecial) {
    if (std::ranges::any_of(input, forbiddenHost)) return std::unexpected("forbidden host code point");
    std::string out;
    // Opaque hosts are kept as written, percent-encoded with the c0Control set.
    for (char32_t c : input) appendEncoded(out, c, EncodeSet::c0Control);
    return ParsedHost{out, out.empty() ? HostKind::empty : HostKind::opaque};
  }
  // Special hosts are percent-decoded as UTF-8 bytes before any domain processing.
  std::string decoded = percentDecode(text::encodeUtf8(input));
  if (!validUtf8(decoded)) return std::unexpected("host is not valid UTF-8");
  auto ascii = domainToAscii(decoded, host);
  if (!ascii) return std::unexpected(ascii.error());
  // The result is checked again because the plain-ASCII path of domainToAscii only lower-cases:
  // "a%20b" decodes to a space that only this check refuses.
  if (std::ranges::any_of(*ascii, [](char c) { return forbiddenDomainCodePoint(static_cast<unsigned char>(c)); }))
    return std::unexpected("forbidden domain code point");
  // A numeric last label makes the whole host an IPv4 address, which must then parse or the host
  // fails.
  if (endsInNumber(*ascii)) return parseIpv4(*ascii);
  return ParsedHost{*ascii, HostKind::domain};
}

}  // namespace veltrin::url::detail
