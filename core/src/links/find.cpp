// Finding website addresses in text in one forward pass.
//
// A candidate may start only at the beginning of the text or right after a
// boundary character, and the scan never steps back over text a candidate
// consumed, so a long run of text without spaces is read once: linear time.
#include <algorithm>

#include "links/website_tlds.hpp"
#include "text/codepoints.hpp"
#include "text/unicode_classes.hpp"
#include "veltrin/links/links.hpp"
#include "veltrin/url.hpp"

namespace veltrin::links {

namespace {

constexpr char32_t kEnd = 0xFFFFFFFF;

bool isQuotationMark(char32_t c) {
  return c == '"' || c == '\'' || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
}

// Characters after which a candidate may start.
bool isBoundary(char32_t c) {
  return text::isWhiteSpace(c) || c == '(' || c == '[' || c == '{' || c == '<' || c == '"' ||
         c == '\'' || c == 0x201C || c == 0x2018;
}

// Characters that end an address's path, query or fragment.
bool endsAddress(char32_t c) { return text::isWhiteSpace(c) || c == '<' || c == '>' || isQuotationMark(c); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((s[i] >= 'A' && s[i] <= 'Z' ? s[i] + 32 : s[i]) != prefix[i]) return false;
  return true;
}

class Scanner {
public:
  explicit Scanner(std::string_view body) : body_(body) {}

  char32_t at(std::size_t pos) const {
    if (pos >= body_.size()) return kEnd;
    return text::nextCodePoint(body_, pos);
  }
  std::size_t after(std::size_t pos) const {
    text::nextCodePoint(body_, pos);
    return pos;
  }

  // The end of the non-empty run of address characters at `pos`, or nullopt.
  std::optional<std::size_t> addressRun(std::size_t pos) const {
    std::size_t end = pos;
    while (end < body_.size() && !endsAddress(at(end))) end = after(end);
    if (end == pos) return std::nullopt;
    return end;
  }

  // One label: letters and digits with inner hyphens. Returns its end.
  std::optional<std::size_t> label(std::size_t pos) const {
    if (!text::isLetterOrNumber(at(pos))) return std::nullopt;
    std::size_t end = pos, lastAlnumEnd = pos;
    while (end < body_.size()) {
      char32_t c = at(end);
      if (c == '-') {
        end = after(end);
      } else if (text::isLetterOrNumber(c)) {
        end = after(end);
        lastAlnumEnd = end;
      } else {
        break;
      }
    }
    return lastAlnumEnd;
  }

  // An explicit address ("http://", "https://" or "www." and what follows)
  // or a bare domain name with optional port and path. Returns the end.
  std::optional<std::size_t> candidate(std::size_t pos) const {
    std::string_view rest = body_.substr(pos);
    for (std::string_view prefix : {"https://", "http://", "www."})
      if (startsWithNoCase(rest, prefix))
        if (auto end = addressRun(pos + prefix.size())) return end;

    std::size_t labels = 0, end = pos;
    while (true) {
      auto labelEnd = label(end);
      if (!labelEnd) break;
      ++labels;
      end = *labelEnd;
      if (at(end) != '.' || !text::isLetterOrNumber(at(end + 1))) break;
      ++end;
    }
    if (labels < 2) return std::nullopt;
    if (at(end) == ':' && at(end + 1) >= '0' && at(end + 1) <= '9') {
      std::size_t digits = 0;
      ++end;
      while (digits < 5 && at(end) >= '0' && at(end) <= '9') ++end, ++digits;
    }
    char32_t next = at(end);
    if (next == '/' || next == '?' || next == '#') {
      ++end;
      while (end < body_.size() && !endsAddress(at(end))) end = after(end);
    }
    return end;
  }

private:
  std::string_view body_;
};

bool asciiHostLabel(std::string_view label) {
  if (label.empty() || label.front() == '-' || label.back() == '-') return false;
  return std::ranges::all_of(label, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Whether a bare name (no scheme) names a website: a real top-level domain,
// plain ASCII labels, and not a file name.
bool bareWebsite(const url::Url& address, std::string_view text) {
  std::string_view host = address.host;
  if (address.hostKind != url::HostKind::domain) return false;
  std::size_t start = 0, labels = 0;
  std::string_view last;
  while (true) {
    std::size_t dot = host.find('.', start);
    last = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!asciiHostLabel(last)) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels < 2 || !isWebsiteTld(last)) return false;
  return !isFileLikeTld(last) || startsWithNoCase(text, "www.");
}

template <class OnLink>
void scan(std::string_view body, const Host& host, OnLink onLink) {
  Scanner scanner(body);
  std::size_t pos = 0, utf16 = 0;
  bool mayStart = true;
  while (true) {
    if (mayStart) {
      if (auto end = scanner.candidate(pos)) {
        std::string text = trimWebsite(body.substr(pos, *end - pos));
        char32_t following = scanner.at(*end);
        bool keep = following != '@' && following != '\\';
        std::optional<std::string> href;
        if (keep && (startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://"))) {
          href = websiteHref(text, host);
        } else if (keep) {
          auto address = url::parse("https://" + text, host);
          keep = address && address->username.empty() && address->password.empty() &&
                 bareWebsite(*address, text);
          if (keep) href = address->href;
        }
        if (keep && !onLink(FoundLink{utf16, std::move(text), std::move(href)})) return;
        utf16 += text::utf16Length(body.substr(pos, *end - pos));
        pos = *end;
        mayStart = false;
        continue;
      }
    }
    if (pos >= body.size()) return;
    char32_t c = text::nextCodePoint(body, pos);
    utf16 += c >= 0x10000 ? 2 : 1;
    mayStart = isBoundary(c);
  }
}

}  // namespace

std::optional<std::string> websiteHref(std::string_view value, const Host& host) {
  auto address = url::parse(value, host);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return std::nullopt;
  if (!address->username.empty() || !address->password.empty()) return std::nullopt;
  return address->href;
}

std::vector<FoundLink> findWebsiteLinks(std::string_view body, const Host& host) {
  std::vector<FoundLink> links;
  scan(body, host, [&](FoundLink link) {
    links.push_back(std::move(link));
    return true;
  });
  return links;
}

std::optional<std::string> firstWebsiteHref(std::string_view body, const Host& host) {
  std::optional<std::string> first;
  scan(body, host, [&](FoundLink link) {
    if (link.href) first = link.href->substr(0, link.href->find('#'));
    return false;
  });
  return first;
}

bool isWebsiteTld(std::string_view label) {
  std::span<const std::string_view> set(kWebsiteTlds, kWebsiteTldCount);
  return std::ranges::binary_search(set, label);
}

bool isFileLikeTld(std::string_view label) {
  static constexpr std::string_view kFileLike[] = {"as", "cc", "do", "md", "mov", "pl",
                                                   "ps", "py", "rs", "sh", "so", "zip"};
  return std::ranges::find(kFileLike, label) != std::end(kFileLike);
}

std::string_view websiteTldsVersion() { return kWebsiteTldsVersion; }

}  // namespace veltrin::links
