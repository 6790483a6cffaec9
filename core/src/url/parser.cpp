// The basic URL parser of the WHATWG URL standard, for absolute addresses
// (no base address, no state override), and the serialiser.
#include <vector>

#include "text/codepoints.hpp"
#include "url/internal.hpp"

namespace veltrin::url {

using detail::appendEncoded;
using detail::EncodeSet;

namespace {

// Sentinel for reading past the end of input; it is above every Unicode code point, so it never
// matches a real character.
constexpr char32_t kEof = 0xFFFFFFFF;

bool isAsciiAlpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Adding 32 maps 'A'..'Z' onto 'a'..'z', so 'C' (67) becomes 'c' (99); every other value passes
// through unchanged.
char32_t asciiLower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The six special schemes take an authority after the scheme, treat a backslash like a slash in
// the states below, and encode queries with the special-query set.
bool isSpecialScheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// "c:" or "c|"; normalised means "c:" only.
bool isWindowsDriveLetter(std::u32string_view s, bool normalizedOnly = false) {
  // "C:" passes in both modes, "c|" only when normalizedOnly is false, and any string that is not
  // exactly two code points never passes.
  return s.size() == 2 && isAsciiAlpha(s[0]) && (s[1] == ':' || (!normalizedOnly && s[1] == '|'));
}

// Case folding is ASCII only; bytes outside 'A'..'Z' are compared exactly as they are.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "%2e" is an encoded dot, so ".", "%2e" and "%2E" all count as the single-dot segment.
bool isSingleDot(std::string_view s) { return s == "." || equalsIgnoringCase(s, "%2e"); }
bool isDoubleDot(std::string_view s) {
  return s == ".." || equalsIgnoringCase(s, ".%2e") || equalsIgnoringCase(s, "%2e.") ||
         equalsIgnoringCase(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
std::u32string preprocess(std::string_view input) {
  // The input is decoded first so trimming and removal work on code points, not UTF-8 bytes.
  std::u32string points = text::decodeUtf8(input);
  std::size_t begin = 0, end = points.size();
  while (begin < end && points[begin] <= 0x20) ++begin;
  while (end > begin && points[end - 1] <= 0x20) --end;
  std::u32string out;
  out.reserve(end - begin);
  // Inside the input only tab, newline and carriage return are dropped; other controls stay for
  // the states to percent-encode.
  for (std::size_t i = begin; i < end; ++i)
    if (points[i] != '\t' && points[i] != '\n' && points[i] != '\r') out.push_back(points[i]);
  return out;
}

// One value per step of the standard's state machine; parse switches on the current state once per
// code point read.
enum class State {
  schemeStart, scheme, specialAuthoritySlashes, specialAuthorityIgnoreSlashes, pathOrAuthority,
  authority, host, port, file, fileSlash, fileHost, pathStart, path, opaquePath, query, fragment,
};

// The address under construction: an absent host means no authority was written, and a set
// opaquePath replaces the segment list when serialising.
struct Record {
  std::string scheme, username, password;
  std::optional<detail::ParsedHost> host;
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;
  std::optional<std::string> opaquePath;
  std::optional<std::string> query, fragment;
  bool special() const { return isSpecialScheme(scheme); }

  // Drops the last segment for "..", except when a file path holds only a normalised drive letter
  // such as "c:", which ".." cannot climb past.
  void shortenPath() {
    if (scheme == "file" && path.size() == 1) {
      auto first = text::decodeUtf8(path[0]);
      if (isWindowsDriveLetter(first, true)) return;
    }
    if (!path.empty()) path.pop_back();
  }
};

// Builds the href from the record and also stores the path text on url, because that text is
// assembled only here.
std::string serialise(const Record& r, Url& url) {
  std::string href = r.scheme + ":";
  if (r.host) {
    href += "//";
    // Credentials and "@" are written only when one of them is non-empty; a password with no
    // username still gives ":pw@".
    if (!r.username.empty() || !r.password.empty()) {
      href += r.username;
      if (!r.password.empty()) href += ":" + r.password;
      href += "@";
    }
    href += r.host->serialised;
    // The port is written only when set, and the port state leaves it unset for a scheme's
    // default.
    if (r.port) href += ":" + std::to_string(*r.port);
  }
  std::string path;
  if (r.opaquePath) {
    path = *r.opaquePath;
  } else {
    for (const auto& segment : r.path) path += "/" + segment;
    // "web+demo:/.//not-a-host/" keeps its empty first segment from reading as a host.
    if (!r.host && r.path.size() > 1 && r.path[0].empty()) href += "/.";
  }
  href += path;
  if (r.query) href += "?" + *r.query;
  if (r.fragment) href += "#" + *r.fragment;
  // url.path receives the segments without the "/." prefix that was added to href.
  url.path = std::move(path);
  return href;
}

}  // namespace

bool Url::special() const { return isSpecialScheme(scheme); }

// The fragment always ends href after a '#', so removing its length plus one strips it: href
// "a:b#xy" with fragment "xy" gives 6 - 2 - 1 = 3, "a:b".
std::string Url::hrefWithoutFragment() const {
  if (!fragment) return href;
  return href.substr(0, href.size() - fragment->size() - 1);
}

// Only four special schemes have a default; file and non-special schemes have none, so an explicit
// port on them is always kept.
std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::expected<Url, std::string> parse(std::string_view rawInput) { return parse(rawInput, defaultHost()); }

// Walks the preprocessed code points once with pointer p; a state steps p back with --p so the
// next state re-reads the same character, or forward with ++p to skip one.
std::expected<Url, std::string> parse(std::string_view rawInput, const Host& hostFacilities) {
  const std::u32string input = preprocess(rawInput);
  const std::u32string_view in(input);
  Record r;
  State state = State::schemeStart;
  std::u32string buffer;
  bool atSignSeen = false, insideBrackets = false, passwordTokenSeen = false;
  // Every failure returns at once with a short reason; nothing of the partial record is kept.
  auto fail = [](const char* why) { return std::unexpected(std::string(why)); };

  // `p` may step to -1 and back, as the standard's pointer does.
  for (std::ptrdiff_t p = 0;; ++p) {
    // Reading at or past the end yields kEof, so each state gets a final end-of-input step.
    const char32_t c = p < static_cast<std::ptrdiff_t>(in.size()) ? in[static_cast<std::size_t>(p)] : kEof;
    // The code points after the current one; empty once p reaches the end.
    auto remaining = [&]() { return in.substr(std::min(in.size(), static_cast<std::size_t>(p + 1))); };
    switch (state) {
      case State::schemeStart:
        // With no base address to fall back on, an input that does not open with a letter has no
        // scheme and fails.
        if (!isAsciiAlpha(c)) return fail("missing scheme");
        buffer.push_back(asciiLower(c));
        state = State::scheme;
        break;

      case State::scheme:
        if (isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.') {
          buffer.push_back(asciiLower(c));
        } else if (c == ':') {
          // The scheme picks the route: file and other special schemes go to the authority states,
          // a non-special scheme followed by "/" may take an authority, and any other gets an
          // opaque path, as in "mailto:x".
          r.scheme = text::encodeUtf8(buffer);
          buffer.clear();
          if (r.scheme == "file") {
            state = State::file;
          } else if (r.special()) {
            state = State::specialAuthoritySlashes;
          } else if (remaining().starts_with(U"/")) {
            state = State::pathOrAuthority;
            // Skips the slash just matched through remaining().
            ++p;
          } else {
            r.opaquePath = "";
            state = State::opaquePath;
          }
        } else {
          return fail("missing scheme");
        }
        break;

      case State::specialAuthoritySlashes:
        state = State::specialAuthorityIgnoreSlashes;
        // Consumes "//" when both slashes are there; otherwise c is re-read so the next state
        // swallows any mix of slashes and backslashes.
        if (c == '/' && remaining().starts_with(U"/")) ++p;
        else --p;
        break;

      case State::specialAuthorityIgnoreSlashes:
        // Stays here over every further slash or backslash; the first other character is re-read
        // as the start of the authority.
        if (c != '/' && c != '\\') {
          state = State::authority;
          --p;
        }
        break;

      case State::pathOrAuthority:
        if (c == '/') {
          state = State::authority;
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::authority:
        if (c == '@') {
          if (atSignSeen) buffer.insert(0, U"%40");
          atSignSeen = true;
          for (char32_t b : buffer) {
            // Only the first ':' separates username from password; later colons are encoded into
            // the password.
            if (b == ':' && !passwordTokenSeen) {
              passwordTokenSeen = true;
              continue;
            }
            appendEncoded(passwordTokenSeen ? r.password : r.username, b, EncodeSet::userinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (r.special() && c == '\\')) {
          if (atSignSeen && buffer.empty()) return fail("missing host after credentials");
          // Rewinds over the buffered characters and the terminator so the host state re-reads
          // them: with buffer "ab" at '/', p moves back 3 and the loop's ++p lands on 'a'.
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::host;
        } else {
          buffer.push_back(c);
        }
        break;

      case State::host:
        // A colon inside brackets belongs to an IPv6 address, not to a port.
        if (c == ':' && !insideBrackets) {
          if (buffer.empty()) return fail("missing host");
          auto host = detail::parseHost(buffer, !r.special(), hostFacilities);
          if (!host) return std::unexpected(host.error());
          r.host = *host;
          buffer.clear();
          state = State::port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (r.special() && c == '\\')) {
          --p;
          if (r.special() && buffer.empty()) return fail("missing host");
          auto host = detail::parseHost(buffer, !r.special(), hostFacilities);
          if (!host) return std::unexpected(host.error());
          r.host = *host;
          buffer.clear();
          state = State::pathStart;
        } else {
          if (c == '[') insideBrackets = true;
          if (c == ']') insideBrackets = false;
          buffer.push_back(c);
        }
        break;

      case State::port:
        if (isAsciiDigit(c)) {
          buffer.push_back(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (r.special() && c == '\\')) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char32_t d : buffer) {
              // Checking after each digit keeps the value far below 2^32 and rejects "65536" at
              // its last digit, while leading zeros as in "00080" are accepted.
              port = port * 10 + (d - '0');
              if (port > 65535) return fail("port out of range");
            }
            auto fallback = defaultPort(r.scheme);
            r.port = fallback == port ? std::nullopt : std::optional<std::uint16_t>(port);
            buffer.clear();
          }
          state = State::pathStart;
          --p;
        } else {
          return fail("invalid port");
        }
        break;

      case State::file:
        r.scheme = "file";
        // A file address always gets a host, empty by default, so its href keeps "//" even for
        // "file:/x".
        r.host = detail::ParsedHost{"", HostKind::empty};
        if (c == '/' || c == '\\') {
          state = State::fileSlash;
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::fileSlash:
        if (c == '/' || c == '\\') {
          state = State::fileHost;
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::fileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (isWindowsDriveLetter(buffer)) {
            state = State::path;  // the buffer becomes the first path segment
          } else if (buffer.empty()) {
            r.host = detail::ParsedHost{"", HostKind::empty};
            state = State::pathStart;
          } else {
            auto host = detail::parseHost(buffer, false, hostFacilities);
            if (!host) return std::unexpected(host.error());
            // "localhost" becomes the empty host for file addresses.
            if (host->serialised == "localhost") host = detail::ParsedHost{"", HostKind::empty};
            r.host = *host;
            buffer.clear();
            state = State::pathStart;
          }
        } else {
          buffer.push_back(c);
        }
        break;

      case State::pathStart:
        if (r.special()) {
          state = State::path;
          // For special schemes a leading slash or backslash is consumed here; any other character
          // is re-read as the start of the first segment.
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          r.query = "";
          state = State::query;
        } else if (c == '#') {
          r.fragment = "";
          state = State::fragment;
        } else if (c != kEof) {
          state = State::path;
          if (c != '/') --p;
        }
        break;

      case State::path:
        if (c == kEof || c == '/' || (r.special() && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (r.special() && c == '\\');
          std::string segment = text::encodeUtf8(buffer);
          // ".." removes the previous segment; when it ends the input or a query or fragment
          // follows, an empty segment is pushed, so "/a/b/.." serialises as "/a/".
          if (isDoubleDot(segment)) {
            r.shortenPath();
            if (!slash) r.path.emplace_back();
          } else if (isSingleDot(segment)) {
            if (!slash) r.path.emplace_back();
          } else {
            // The first segment of a file path such as "c|" is rewritten to "c:".
            if (r.scheme == "file" && r.path.empty() && isWindowsDriveLetter(buffer)) segment[1] = ':';
            r.path.push_back(std::move(segment));
          }
          buffer.clear();
          if (c == '?') {
            r.query = "";
            state = State::query;
          } else if (c == '#') {
            r.fragment = "";
            state = State::fragment;
          }
        } else {
          // Percent-encoded as it goes: keep the buffer as text already encoded.
          std::string encoded;
          appendEncoded(encoded, c, EncodeSet::path);
          // appendEncoded emits only printable ASCII for the path set, so each byte becomes
          // exactly one code point in the buffer.
          for (char ch : encoded) buffer.push_back(static_cast<unsigned char>(ch));
        }
        break;

      case State::opaquePath:
        if (c == '?') {
          r.query = "";
          state = State::query;
        } else if (c == '#') {
          r.fragment = "";
          state = State::fragment;
        } else if (c != kEof) {
          // An opaque path only encodes controls and non-ASCII; spaces and other printable
          // characters stay as written.
          appendEncoded(*r.opaquePath, c, EncodeSet::c0Control);
        }
        break;

      case State::query:
        if (c == '#' || c == kEof) {
          // The query is buffered raw and encoded in one go at its end; special schemes also
          // encode the apostrophe.
          for (char32_t b : buffer)
            appendEncoded(*r.query, b, r.special() ? EncodeSet::specialQuery : EncodeSet::query);
          buffer.clear();
          if (c == '#') {
            r.fragment = "";
            state = State::fragment;
          }
        } else {
          buffer.push_back(c);
        }
        break;

      case State::fragment:
        // The fragment is encoded as it is read; the final kEof adds nothing.
        if (c != kEof) appendEncoded(*r.fragment, c, EncodeSet::fragment);
        break;
    }
    // Ends after the step that read kEof, unless that step moved p back to re-read.
    if (p >= static_cast<std::ptrdiff_t>(in.size())) break;
  }

  // Input that ends before any ':', such as "abc", never leaves the scheme states.
  if (state == State::schemeStart || state == State::scheme) return fail("missing scheme");

  Url url;
  url.scheme = r.scheme;
  url.username = r.username;
  url.password = r.password;
  if (r.host) {
    url.host = r.host->serialised;
    url.hostKind = r.host->kind;
  }
  url.port = r.port;
  url.query = r.query;
  url.fragment = r.fragment;
  // href and url.path come out of the same pass over the record.
  url.href = serialise(r, url);
  return url;
}

}  // namespace veltrin::url
