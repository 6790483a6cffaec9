// Web addresses parsed the way a browser parses them (the WHATWG URL
// standard's basic parser, without a base address), so that the core, the
// shell and the page agree on what an address is and where it leads.
//
// The parser is the same code natively and in wasm. Internationalised domain
// names are turned into their ASCII form by the host (UTS #46: ICU natively,
// the web view's address parser in the page); see core/src/url/domain.cpp.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/host.hpp"

namespace veltrin::url {

enum class HostKind : std::uint8_t {
  none,    // no host at all ("mailto:x", "foo:/path")
  empty,   // an empty host ("file:///tmp", "foo://")
  domain,  // a special scheme's domain, in its ASCII form, lower-case
  ipv4,    // dotted decimal, as serialised
  ipv6,    // compressed, in brackets, as serialised
  opaque,  // a non-special scheme's host, percent-encoded as written
};

struct Url {
  std::string href;      // the whole serialised address
  std::string scheme;    // lower-case, without the colon
  std::string username;  // percent-encoded
  std::string password;  // percent-encoded
  std::string host;      // serialised; IPv6 in brackets; empty for none/empty
  HostKind hostKind = HostKind::none;
  std::optional<std::uint16_t> port;  // absent when not written or the scheme's default
  std::string path;                   // serialised path ("/a/b", or an opaque path as written)
  std::optional<std::string> query;     // without the "?"; absent when there is none
  std::optional<std::string> fragment;  // without the "#"; absent when there is none

  bool special() const;  // http, https, ws, wss, ftp or file
  // href without "#" and the fragment.
  std::string hrefWithoutFragment() const;
};

// Parses an absolute address. Relative references fail (there is no base).
// The error is a short English reason, for logs and tests, not for people.
std::expected<Url, std::string> parse(std::string_view input, const Host& host);
std::expected<Url, std::string> parse(std::string_view input);

// The default port of a special scheme, if it has one.
std::optional<std::uint16_t> defaultPort(std::string_view scheme);

}  // namespace veltrin::url
