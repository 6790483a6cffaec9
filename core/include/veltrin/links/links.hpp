// Website addresses in plain text: which parts of a request, reply or talk
// message become links, and which address each one opens. The hosted service
// runs the same rules to pick the address it previews, so both sides agree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"

namespace veltrin::links {

struct FoundLink {
  // Where the link starts, in UTF-16 code units: the page slices JavaScript
  // strings with it.
  std::size_t start = 0;
  std::string text;                 // as written, trimmed
  std::optional<std::string> href;  // null for an address carrying credentials
};

// Drops trailing sentence punctuation, then unbalanced closing brackets.
std::string trimWebsite(std::string_view value);

// The normalised address when `value` is an absolute http(s) address without
// a user name or password; otherwise nullopt.
std::optional<std::string> websiteHref(std::string_view value, const Host& host);

// Every link in `body`, in one pass over the text.
std::vector<FoundLink> findWebsiteLinks(std::string_view body, const Host& host);

// The first link's address without its fragment; nullopt when there is no
// link or the first one has no address (later links are not tried).
std::optional<std::string> firstWebsiteHref(std::string_view body, const Host& host);

// A top-level domain of the program's set (lower-case, ASCII form).
bool isWebsiteTld(std::string_view label);
// Top-level domains that also commonly end file names (readme.md, build.sh).
bool isFileLikeTld(std::string_view label);
// Which list the top-level domain set was generated from.
std::string_view websiteTldsVersion();

}  // namespace veltrin::links
